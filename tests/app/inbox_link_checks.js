// Runs inside the real page for inbox_test.cpp: chooses the project, opens Documents, brings the
// drop box into view and tells the test where to let go of its drag (title "ovix-drop-at X Y");
// then answers the lines once the dropped file was added and listed.
const choose = await waitFor(() => document.querySelector('[data-ovix-open-project="rossi"]'));
if (!choose) return {error: "no project list on Home"};
choose.click();
await waitFor(() => document.querySelector('[data-ovix-nav="inbox"]:not([disabled])'));
document.querySelector('[data-ovix-nav="inbox"]').click();
const pane = await waitFor(() => {
  const found = document.querySelector('[data-ovix-pane="inbox"]');
  return found && !found.hidden && found.querySelector("[data-ovix-drop-box]") ? found : null;
});
if (!pane) return {error: "no Documents screen"};
const line = (kind) => pane.querySelector(`[data-ovix-line="${kind}"]`)?.textContent ?? "";
if (!(await waitFor(() => line("status").endsWith("item(s) in inbox")))) return {error: "no listing", status: line("status")};
const box = pane.querySelector("[data-ovix-drop-box]");
box.scrollIntoView({block: "center", behavior: "instant"});
const at = box.getBoundingClientRect();
document.title = `ovix-drop-at ${Math.round(at.left + at.width / 2)} ${Math.round(at.top + at.height / 2)}`;
// The add is listed once its status line comes: with the file a link leads to named, or an error instead.
await waitFor(() => line("status").includes(" · ") || line("error") !== "", 150000);
return {status: line("status"), errorLine: line("error"), opened: pane.querySelector("[data-ovix-work]")?.getAttribute("data-ovix-work") ?? null};
