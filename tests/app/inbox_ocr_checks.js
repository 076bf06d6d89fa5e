// Runs inside the real page for inbox_test.cpp, which puts a line `const PASTED_PNG = "…";` (a
// rendered screenshot as Base64) before this text. Chooses the project, opens Documents, pastes
// the image into the screenshot box and waits for its read; then tells the test where the box
// stands (title "ovix-drop-at X Y"), where the test drops a second image, and waits for that read.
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
const result = {offered: box.getAttribute("tabindex") === "0", ocrTitle: pane.querySelector("[data-ovix-ocr] h2")?.textContent};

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
await waitFor(finished);
result.pasted = {status: status(), fields: fields(), needsCheck: Boolean(pane.querySelector('[data-ovix-work] input[type="checkbox"]'))};

// A screenshot dropped on the box: it is read, not added to the documents. The box is brought
// into view as a user would; then the page says where the drag is to let go (the box's middle)
// and records every move of the page from that moment until the drop arrives, and where the box
// stood when the page took the drop.
let highlighted = false;
new MutationObserver(() => {
  highlighted ||= box.getAttribute("data-ovix-ocr-box") === "highlighted";
}).observe(box, {attributes: true});
box.scrollIntoView({block: "center", behavior: "instant"});
const placed = box.getBoundingClientRect();
const dropAt = {x: Math.round(placed.left + placed.width / 2), y: Math.round(placed.top + placed.height / 2)};
const shown = {x: window.scrollX, y: window.scrollY};
const movesBeforeDrop = [];
const onScroll = () => {
  if (window.scrollX !== shown.x || window.scrollY !== shown.y) movesBeforeDrop.push({x: window.scrollX, y: window.scrollY});
};
window.addEventListener("scroll", onScroll, {passive: true});
const dropSeen = new Promise((resolve) => {
  // Runs right after the page's own handler of the same event, with the page as it found it.
  window.addEventListener("ovix-shell:event", (event) => {
    if (event.detail?.event !== "ovix://drag-drop") return;
    window.removeEventListener("scroll", onScroll);
    onScroll();
    const position = event.detail.payload?.position ?? {};
    const at = box.getBoundingClientRect();
    resolve({position, boxUnderDrop: position.x >= at.left && position.x <= at.right && position.y >= at.top && position.y <= at.bottom});
  });
});
result.dropAt = dropAt;
const firstName = result.pasted.fields[0];
document.title = `ovix-drop-at ${dropAt.x} ${dropAt.y}`;
result.drop = await Promise.race([dropSeen, sleep(150000).then(() => null)]);
result.movesBeforeDrop = movesBeforeDrop;
if (!result.drop) return result;
await waitFor(() => fields()[0] !== firstName && finished());
result.dropped = {status: status(), fields: fields(), highlighted};
result.files = pane.querySelector("[data-ovix-files] h2")?.textContent;
return result;
