// Runs inside the real page: "Copy report for support" with the engine's report, started by a
// real key press (Return on the focused button, pressed by the test). The document title tells
// the test where the script is; Escape ends it.
const home = () => document.querySelector('[data-ovix-pane="home"]');
const status = () => home()?.querySelector('[data-ovix-line="status"]')?.textContent ?? "";
const result = {};
await waitFor(() => home()?.querySelector('[data-ovix-line="status"]'));
home().querySelector('[data-ovix-panel="advanced"]').open = true;
const copy = await waitFor(() => {
  const button = home().querySelector("[data-ovix-copy-report]");
  return button && !button.disabled ? button : null;
});

copy.focus();
document.title = "home-copy-ready";
await waitFor(() => (status().startsWith("Support report copied") ? status() : null));
result.pressed = status();
result.fallback = home().querySelector("#support-report") !== null;
// The test reads the clipboard now, while the window (which owns it) is still open, then
// presses Escape.
const escaped = new Promise((resolve) => window.addEventListener("keydown", (e) => e.key === "Escape" && resolve()));
document.title = "home-copied";
await Promise.race([escaped, sleep(150000)]);
return result;
