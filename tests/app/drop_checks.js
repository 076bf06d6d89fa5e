// Runs inside the real page: listens to the window's drag-and-drop events through the page's
// bridge, tells the test it is ready, and answers what arrived once a drop came (or after 90 s).
const call = async (cmd, args = {}) => JSON.parse(await window.webkit.messageHandlers.ovix.postMessage({cmd, args}));
const events = [];
let dropped;
const done = new Promise((resolve) => { dropped = resolve; });
window.addEventListener("ovix-shell:event", (event) => {
  const {event: name, payload} = event.detail;
  events.push({name, payload});
  if (name === "ovix://drag-drop") setTimeout(dropped, 300);  // anything after the drop shows too
});
for (const name of ["ovix://drag-enter", "ovix://drag-over", "ovix://drag-drop", "ovix://drag-leave"]) {
  const answer = await call("plugin:event|listen", {event: name});
  if (!answer.ok) return {listenError: answer.error};
}
document.title = "ovix-test-ready";
await Promise.race([done, sleep(90000)]);
return {events};
