// Runs inside the real page (the body of an async function, through the shell's test hook);
// its result is read by app_test.cpp.
const call = async (cmd, args = {}) => JSON.parse(await window.webkit.messageHandlers.ovix.postMessage({cmd, args}));

const root = document.getElementById("root");
for (const end = Date.now() + 90000; !(root && root.childElementCount > 0) && Date.now() < end; ) await sleep(50);

const violations = [];
document.addEventListener("securitypolicyviolation", (event) =>
  violations.push({directive: event.effectiveDirective, policy: event.originalPolicy}));
const inline = document.createElement("script");
inline.textContent = "window.__ovixInlineRan = true;";
document.head.appendChild(inline);
let evalRan;
try { evalRan = eval("true"); } catch { evalRan = false; }
let fetchRefused;
try { await fetch("https://example.org/"); fetchRefused = false; } catch { fetchRefused = true; }

// What the shell's scheme answers: each file with its type, any other path with the entry page.
const served = {};
const bundle = document.querySelector("script[type=module]")?.getAttribute("src");
const stylesheet = document.querySelector("link[rel=stylesheet]")?.getAttribute("href");
for (const [name, path] of [["page", "/index.html"], ["bundle", bundle], ["stylesheet", stylesheet],
                            ["mark", "/ovix-mark.svg"], ["elsewhere", "/no/such/page"]]) {
  const response = await fetch(path);
  served[name] = {type: response.headers.get("content-type"),
                  policy: response.headers.has("content-security-policy")};
}

// Messages the page should never send are refused, and the bridge goes on answering.
const post = async (message) => JSON.parse(await window.webkit.messageHandlers.ovix.postMessage(message));
const nested = (depth) => {
  let value = [];
  for (let i = 1; i < depth; i++) value = [value];
  return value;
};
const malformed = [
  await post("ovix_issue_confirm_token"),
  await post(null),
  await post(["ovix_issue_confirm_token"]),
  await post({}),
  await post({cmd: 5}),
  await post({cmd: "ovix_reveal_path", args: "/"}),
  await post({cmd: "plugin:dialog|message", args: [1]}),
  await post({cmd: "ovix_reveal_path", args: {path: 5, padding: "x".repeat(8 * 1024 * 1024)}}),
  // Far deeper than the application reads (a hundred thousand levels end WebKit's own page
  // process before the message leaves it).
  await post({cmd: "ovix_run", args: {req: {cmd: "truth.packets", projectId: "rossi", args: {deep: nested(1000)}}}}),
  (await post({cmd: "ovix_issue_confirm_token"})).ok,
];

const listenerId = (await call("plugin:event|listen", {event: "ovix://drag-drop"})).value;
const result = {
  origin: window.location.origin,
  secureContext: window.isSecureContext,
  secureApis: typeof navigator.clipboard?.writeText === "function" && typeof crypto.subtle?.digest === "function",
  rendered: Boolean(root && root.childElementCount > 0),
  roundTrip: await call("ovix_reveal_path", {}),
  token: await call("ovix_issue_confirm_token"),
  unknown: await call("ovix_RUN"),
  notGranted: await call("plugin:window|set_title", {title: "x"}),
  confirmCommand: await call("plugin:dialog|confirm", {message: "x"}),
  openPath: await call("plugin:opener|open_path", {path: "/"}),
  fileUrl: await call("plugin:opener|open_url", {url: "file:///etc/passwd"}),
  listenerId,
  unlisten: await call("plugin:event|unlisten", {event: "ovix://drag-drop", eventId: listenerId}),
  confirmReplaced: !/\[native code\]/.test(String(window.confirm)),
  alertReplaced: !/\[native code\]/.test(String(window.alert)),
  served,
  malformed,
};
await sleep(100);
result.inlineRan = window.__ovixInlineRan === true;
result.evalRan = evalRan;
result.fetchRefused = fetchRefused;
result.violations = violations;

// The shell's page scripts, with the bridge's sender replaced for a moment so that nothing is
// really opened or asked: which link clicks go to the opener, and what alert and confirm send.
const handler = window.webkit.messageHandlers.ovix;
const sent = [];
handler.postMessage = (message) => {
  sent.push(message);
  return Promise.resolve(JSON.stringify({ok: true, value: "Yes"}));
};
const click = (attributes, init = {}) => {
  const link = document.createElement("a");
  Object.assign(link, attributes);
  link.textContent = "link";
  document.body.appendChild(link);
  const event = new MouseEvent("click", {bubbles: true, cancelable: true, button: 0, ...init});
  link.dispatchEvent(event);
  link.remove();
  return event.defaultPrevented;
};
result.links = {
  blankHttps: click({href: "https://ovix.app/guides/", target: "_blank"}),
  ctrlMailto: click({href: "mailto:someone@example.org"}, {ctrlKey: true}),
  shiftTel: click({href: "tel:+39061234"}, {shiftKey: true}),
  blankFtp: click({href: "ftp://example.org/", target: "_blank"}),
  blankWithMeta: click({href: "https://example.org/", target: "_blank"}, {metaKey: true}),
  middleButton: click({href: "https://example.org/", target: "_blank"}, {button: 1}),
  plainHash: click({href: "#top"}),
};
window.alert("Saved");
result.confirmAnswer = await window.confirm("Approve?");
delete handler.postMessage;
result.sent = sent;

// A navigation to another origin is refused: the page stays.
window.location.assign("https://example.org/");
await sleep(300);
result.originAfterNavigation = window.location.origin;
return result;
