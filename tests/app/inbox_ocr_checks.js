// Runs inside the real page for inbox_test.cpp, which puts a line `const PASTED_PNG = "…";` (a
// rendered screenshot as Base64) before this text. Chooses the project, opens Documents, pastes
// the image into the screenshot box and waits for its read; then puts the box under the point
// where the test drops a second image, tells the test it is ready, and waits for that read.
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const waitFor = async (find, ms = 20000) => {
  for (let waited = 0; waited < ms; waited += 50) {
    const found = find();
    if (found) return found;
    await sleep(50);
  }
  return null;
};
// Where ovix-x-input lets the file go: the point it was given (400, 300) plus (15, 10).
const DROP = {x: 415, y: 310};

const choose = await waitFor(() => document.querySelector('[data-ovix-open-project="rossi"]'));
if (!choose) return {error: "no project list on Home"};
choose.click();
await waitFor(() => document.querySelector('[data-ovix-nav="inbox"]:not([disabled])'));
document.querySelector('[data-ovix-nav="inbox"]').click();
const pane = await waitFor(() => {
  const found = document.querySelector('[data-ovix-pane="inbox"]');
  return found && !found.hidden ? found : null;
});
const box = await waitFor(() => pane?.querySelector("[data-ovix-ocr-box]"));
if (!box) return {error: "no screenshot box"};
const status = () => pane.querySelector("[data-ovix-ocr-status]")?.textContent ?? "";
const fields = () => [...pane.querySelectorAll("[data-ovix-work] input:not([type=checkbox]), [data-ovix-work] textarea")].map((f) => f.value);
const finished = () => /^(Screenshot read|OCR may be weak|Could not|Screenshot OCR)/.test(status());
const result = {offered: box.getAttribute("tabindex") === "0", ocrTitle: pane.querySelector("[data-ovix-ocr] h3")?.textContent};

// A screenshot pasted into the box.
box.focus();
try {
  const bytes = Uint8Array.from(atob(PASTED_PNG), (c) => c.charCodeAt(0));
  const data = new DataTransfer();
  data.items.add(new File([bytes], "screenshot.png", {type: "image/png"}));
  box.dispatchEvent(new ClipboardEvent("paste", {clipboardData: data, bubbles: true, cancelable: true}));
} catch (err) {
  return {...result, error: `paste: ${err}`};
}
await waitFor(finished, 60000);
result.pasted = {status: status(), fields: fields(), needsCheck: Boolean(pane.querySelector('[data-ovix-work] input[type="checkbox"]'))};

// A screenshot dropped on the box: it is read, not added to the documents.
let highlighted = false;
new MutationObserver(() => {
  highlighted ||= box.getAttribute("data-ovix-ocr-box") === "highlighted";
}).observe(box, {attributes: true});
// The fill scrolls the working panel into view (smoothly): let that end before placing the box.
const settled = async () => {
  for (let last = NaN, still = 0; still < 10; await sleep(50)) {
    still = window.scrollY === last ? still + 1 : 0;
    last = window.scrollY;
  }
};
const underDrop = () => {
  const at = box.getBoundingClientRect();
  return DROP.x >= at.left && DROP.x <= at.right && DROP.y >= at.top && DROP.y <= at.bottom;
};
// On a busy machine that scroll may start late, after the box was placed: place it again.
for (let attempt = 0; attempt < 5; attempt++) {
  await settled();
  if (underDrop()) break;
  const r = box.getBoundingClientRect();
  window.scrollBy(0, r.top + r.height / 2 - DROP.y);
}
result.boxUnderDrop = underDrop();
if (!result.boxUnderDrop) return result;
const firstName = result.pasted.fields[0];
document.title = "ovix-test-ready";
await waitFor(() => fields()[0] !== firstName && finished(), 60000);
result.dropped = {status: status(), fields: fields(), highlighted};
result.files = pane.querySelector("[data-ovix-files] h3")?.textContent;
return result;
