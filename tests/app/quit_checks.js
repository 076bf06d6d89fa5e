// Runs inside the real page: opens the native file dialog and, without waiting for it, lets the
// test hook close the window; the program must still end.
window.webkit.messageHandlers.ovix.postMessage({cmd: "ovix_pick_files", args: {opts: {title: "Ovix test left open"}}});
await new Promise((resolve) => setTimeout(resolve, 1500));
return "closing";
