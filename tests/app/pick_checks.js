// Runs inside the real page: opens the native file dialog twice through the command table; the
// test chooses a file in the first and cancels the second.
const call = async (cmd, args = {}) => JSON.parse(await window.webkit.messageHandlers.ovix.postMessage({cmd, args}));
const opts = (title) => ({opts: {title, filters: [{name: "Images", extensions: ["png"]}]}});
const chosen = await call("ovix_pick_files", opts("Ovix test pick"));
const cancelled = await call("ovix_pick_files", opts("Ovix test cancel"));
return {chosen, cancelled};
