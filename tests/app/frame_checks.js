// Runs inside the real page: the application frame renders, lists the projects that the engine
// answered through the real bridge, and switches screens.
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const waitFor = async (find) => {
  for (let i = 0; i < 200; i++) {
    const found = find();
    if (found) return found;
    await sleep(50);
  }
  return null;
};

const frame = await waitFor(() => document.querySelector('[data-ovix-frame="ready"]'));
const select = await waitFor(() => document.querySelector('[data-ovix-picker="list"] select'));
const result = {
  frame: Boolean(frame),
  navigation: [...document.querySelectorAll("[data-ovix-nav]")].map((b) => b.getAttribute("data-ovix-nav")),
  projects: select ? [...select.options].map((o) => o.value) : null,
};
if (select) {
  select.value = "rossi-family";
  select.dispatchEvent(new Event("change", {bubbles: true}));
  await waitFor(() => document.querySelector('[data-ovix-project="rossi-family"]'));
}
result.chosen = document.querySelector("[data-ovix-project]")?.getAttribute("data-ovix-project") ?? null;
return result;
