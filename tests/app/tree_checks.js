// Runs inside the real page: chooses the project, opens the Tree screen and builds and opens the
// private chart; then tells the test (through the document title) and waits until the test has
// fetched the opened address and pressed Escape (or 150 s passed).
const pane = () => document.querySelector('[data-ovix-pane="tree"]');
const buttonNamed = (name) => [...(pane()?.querySelectorAll("button") ?? [])].find((b) => b.textContent === name);

const choose = await waitFor(() => document.querySelector('[data-ovix-open-project="fam"]'));
if (!choose) return {step: "project list"};
choose.click();
const nav = await waitFor(() => document.querySelector('nav[aria-label="Main"] > [data-ovix-nav="tree"]'));
if (!nav) return {step: "navigation"};
nav.click();
const build = await waitFor(() => {
  const b = buttonNamed("Build & open tree");
  return b && !b.disabled ? b : null;
});
if (!build) return {step: "build button", pane: pane()?.innerText ?? null};
build.click();
// The outcome of the build: the opened address, or the error line (the status line says what
// the build does while it runs).
await waitFor(() => pane().querySelector('[data-ovix-tree="opened"] code, [data-ovix-line="error"]'));
const lineText = (line) => pane().querySelector(`[data-ovix-line="${line}"]`)?.textContent ?? null;
const result = {
  status: lineText("status"),
  error: lineText("error"),
  opened: pane().querySelector('[data-ovix-tree="opened"] code')?.textContent ?? null,
  built: pane().querySelector('[data-ovix-tree="built"]')?.textContent ?? null,
};
const escaped = new Promise((resolve) => {
  window.addEventListener("keydown", (e) => e.key === "Escape" && resolve(), {once: false});
});
document.title = `ovix-tree-opened ${JSON.stringify(result)}`;
await Promise.race([escaped, sleep(150000)]);
return result;
