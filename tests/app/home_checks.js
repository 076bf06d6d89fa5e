// Runs inside the real page with the fake engine: a first start creates my-family on Home, the
// note of who the user looks for is saved into it, and Find opens with an automatic search.
const home = () => document.querySelector('[data-ovix-pane="home"]');
const line = (which) => home()?.querySelector(`[data-ovix-line="${which}"]`)?.textContent ?? null;
const enabledButton = (name) =>
  [...(home()?.querySelectorAll("button") ?? [])].find((b) => b.textContent === name && !b.disabled);
// Types as React sees typing: the native setter, then an input event.
const type = (selector, value) => {
  const field = document.querySelector(selector);
  Object.getOwnPropertyDescriptor(Object.getPrototypeOf(field), "value").set.call(field, value);
  field.dispatchEvent(new Event("input", {bubbles: true}));
};

const result = {};
await waitFor(() => line("status"));
result.firstStatus = line("status");
(await waitFor(() => enabledButton("Start with my-family"))).click();
const created = await waitFor(() => (line("status")?.startsWith("Created") ? line("status") : null));
result.created = created;
result.chip = (await waitFor(() => document.querySelector("[data-ovix-project]")))?.getAttribute("data-ovix-project");
// The panel is ready once the project's saved note has been looked for.
const find = await waitFor(() => {
  const button = home().querySelector("[data-ovix-who-find]");
  return button && button.title === "" ? button : null;
});
type("#find-name", "Maria Russo");
type("#find-town", "Bisacquino");
type("#find-year", "19x23");
await sleep(100);
result.year = document.querySelector("#find-year").value;
result.findLabel = find.textContent;
find.click();
result.current = (await waitFor(() => document.querySelector('[data-ovix-current="research"]')))
  ? "research"
  : document.querySelector("[data-ovix-current]")?.getAttribute("data-ovix-current");
result.saved = line("status");
result.error = line("error");
// Find takes the request and builds its links.
result.autoFindTaken = Boolean(await waitFor(() => sessionStorage.getItem("ovix.autoFindOnce") === null));
await sleep(500);
return result;
