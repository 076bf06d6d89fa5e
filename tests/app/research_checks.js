// Runs inside the real page (research_test.cpp): opens Find for the selected project, waits for
// the links that the engine's find plan gives, and opens one with "Open & check", which records
// the link for Documents and opens Documents.
const pane = () => document.querySelector('[data-ovix-pane="research"]');
const buttonNamed = (label) => [...(pane()?.querySelectorAll("button") ?? [])].find((b) => b.textContent === label);

const nav = await waitFor(() => {
  const b = document.querySelector('[data-ovix-nav="research"]');
  return b && !b.disabled ? b : null;
});
nav?.click();
const status = await waitFor(() => {
  const line = pane()?.querySelector('[data-ovix-line="status"]');
  return line && line.textContent.startsWith("Ready") ? line : null;
});
const result = {
  status: status?.textContent ?? null,
  error: pane()?.querySelector('[data-ovix-line="error"]')?.textContent ?? null,
  choice: [...(pane()?.querySelectorAll("#research-subject option") ?? [])].map((o) => o.textContent),
  nextAction: pane()?.querySelector('[data-ovix-panel="next-action"] strong')?.textContent ?? null,
};
const open = await waitFor(() => buttonNamed("Open & check: FamilySearch · Giuseppe Bianchi"));
open?.click();
await waitFor(() => document.querySelector('[data-ovix-frame][data-ovix-current="inbox"]'));
result.current = document.querySelector("[data-ovix-frame]")?.getAttribute("data-ovix-current") ?? null;
const record = window.sessionStorage.getItem("ovix.assistiveFind.pending.v1");
result.record = record ? JSON.parse(record) : null;
return result;
