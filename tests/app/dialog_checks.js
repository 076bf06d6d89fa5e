// Runs inside the real page: asks a native yes/no question; the test closes the box with the
// keyboard. The page keeps running while the box is open.
let ticks = 0;
const timer = setInterval(() => { ticks += 1; }, 50);
const answer = JSON.parse(await window.webkit.messageHandlers.ovix.postMessage({
  cmd: "plugin:dialog|message",
  args: {message: "Go on?", title: "Ovix test question", kind: "warning", buttons: "YesNo"},
}));
clearInterval(timer);
return {answer, ticks};
