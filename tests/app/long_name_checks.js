// Runs inside the real page with the fake engine answering a suggestion whose name is millions of
// characters long: Approve draws its queue with the name cut, and the window goes on.
const choose = await waitFor(() => document.querySelector('[data-ovix-open-project="fam"]'));
if (!choose) return {error: "no project to choose", page: document.body.innerText};
choose.click();
await waitFor(() => document.querySelector('[data-ovix-project="fam"]'));
let entry = document.querySelector('nav[aria-label="Main"] > [data-ovix-nav="approve"]');
if (!entry) {
  document.querySelector('[data-ovix-nav="more"]').click();
  entry = await waitFor(() => document.querySelector('[role="menu"] [data-ovix-nav="approve"]'));
}
entry.click();
const pane = () => document.querySelector('[data-ovix-pane="approve"]');
if (!(await waitFor(() => pane()?.querySelector('[data-ovix-proposal="prop_rec"]')))) {
  return {error: "the queue was not drawn", page: pane()?.innerText};
}
const reply = JSON.parse(await window.webkit.messageHandlers.ovix.postMessage({cmd: "ovix_preview_stop", args: {path: null}}));
return {
  label: pane().querySelector('[data-ovix-proposal="prop_big"] strong')?.textContent,
  other: pane().querySelector('[data-ovix-proposal="prop_rec"] strong')?.textContent,
  status: pane().querySelector('[data-ovix-line="status"]')?.textContent,
  callAnswered: reply.ok === true,
};
