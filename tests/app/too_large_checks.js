// Runs inside the real page with the fake engine answering more suggestions than the window
// takes: Approve shows one error line that says how large the answer was, and the window goes on.
const pane = (id) => document.querySelector(`[data-ovix-pane="${id}"]`);

const choose = await waitFor(() => document.querySelector('[data-ovix-open-project="fam"]'));
if (!choose) return {error: "no project to choose", page: document.body.innerText};
choose.click();
await waitFor(() => document.querySelector('[data-ovix-project="fam"]'));

await openScreen("approve");
// Either the error line or suggestions: whichever comes, the answer has been read.
await waitFor(() => pane("approve").querySelector('[data-ovix-line="error"], [data-ovix-proposal]'));
const line = pane("approve").querySelector('[data-ovix-line="error"]');
const result = {
  errorLines: [...pane("approve").querySelectorAll('[data-ovix-line="error"]')].map((l) => l.textContent),
  suggestions: pane("approve").querySelectorAll("[data-ovix-proposal]").length,
  refused: Boolean(line),
};
// The window still answers: a call, and a navigation.
const started = performance.now();
const reply = JSON.parse(await window.webkit.messageHandlers.ovix.postMessage({cmd: "ovix_preview_stop", args: {path: null}}));
result.callAnswered = reply.ok === true;
result.home = Boolean(await openScreen("home"));
result.callMs = Math.round(performance.now() - started);
return result;
