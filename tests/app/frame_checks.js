// Runs inside the real page: the application frame renders, Home lists the projects that the
// engine answered through the real bridge, and one of them is chosen there.

const frame = await waitFor(() => document.querySelector('[data-ovix-frame="ready"]'));
await waitFor(() => document.querySelector('[data-ovix-pane="home"] [data-ovix-open-project]'));
const rows = [...document.querySelectorAll('[data-ovix-pane="home"] [data-ovix-project-row]')];
const result = {
  frame: Boolean(frame),
  navigation: [...document.querySelectorAll("[data-ovix-nav]")].map((b) => b.getAttribute("data-ovix-nav")),
  projects: rows.map((row) => row.getAttribute("data-ovix-project-row")),
  rows: rows.map((row) => row.innerText.split("\n").filter((part) => part.trim() !== "")),
};
const rossi = document.querySelector('[data-ovix-open-project="rossi-family"]');
if (rossi) {
  rossi.click();
  await waitFor(() => document.querySelector('[data-ovix-project="rossi-family"]'));
}
result.chosen = document.querySelector("[data-ovix-project]")?.getAttribute("data-ovix-project") ?? null;
return result;
