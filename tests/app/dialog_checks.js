// Runs inside the real page: asks a native yes/no question twice; the test answers each box with
// the keyboard (the second box has a title of its own, so that the keys cannot reach the first
// while it goes). The page keeps running while a box is open.
let ticks = 0;
const timer = setInterval(() => { ticks += 1; }, 50);
const ask = async (title) => JSON.parse(await window.webkit.messageHandlers.ovix.postMessage({
  cmd: "plugin:dialog|message",
  args: {message: "Go on?", title, kind: "warning", buttons: "YesNo"},
}));
const first = await ask("Ovix test question");
const again = await ask("Ovix test question again");
clearInterval(timer);
return {answers: [first, again], ticks};
