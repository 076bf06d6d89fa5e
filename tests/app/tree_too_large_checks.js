// Runs inside the real page with a vault of two projects: "small" (two people) and "huge", whose
// status answer is larger than the window takes. The frame says so in one line while "huge" is
// current, on every screen, and the rest of the window goes on as for a project whose status
// could not be read; choosing "small" clears the line.
const $ = (selector) => document.querySelector(selector);
const bar = () => [...document.querySelectorAll('nav[aria-label="Main"] > button, nav[aria-label="Main"] > div > button')].map((b) => b.textContent);
// The frame's own line, above the screens.
const frameLine = () => $("main > [data-ovix-line], main > .ovix-line-empty")?.textContent ?? null;
const choose = async (id) => {
  if (!$('[data-ovix-current="home"]')) await openScreen("home");
  const button = await waitFor(() => $(`[data-ovix-open-project="${id}"]`));
  if (!button) return false;
  button.click();
  return Boolean(await waitFor(() => $(`[data-ovix-status-for="${id}"]`)));
};

const result = {};
if (!(await waitFor(() => $('nav[aria-label="Main"] > [data-ovix-nav="home"]')))) return {error: "no frame", page: document.body.innerText};
if (!(await choose("small"))) return {error: "no project small", page: document.body.innerText};
result.small = {bar: bar(), line: frameLine()};
if (!(await choose("huge"))) return {error: "no project huge", page: document.body.innerText};
await waitFor(() => frameLine() !== "");
result.huge = {bar: bar(), line: frameLine()};
await choose("small");
await waitFor(() => bar().includes("Tree"));
result.smallAgain = {bar: bar(), line: frameLine()};
await choose("huge");
await waitFor(() => frameLine() !== "");
result.tree = Boolean(await openScreen("tree"));
result.treeSaysEmpty = document.body.innerText.includes("Your tree is empty so far");
result.lineOnTree = frameLine();
result.alerts = [...document.querySelectorAll('main [role="alert"]')].map((a) => a.textContent).filter((t) => t !== "");
return result;
