// Copying text that is not known yet when the user asks for the copy (it comes from the engine).
// WebKit lets a page write to the clipboard only while the click that asked for it is being
// handled: a write started after an engine round trip is refused. So the write starts at once,
// with a clipboard item whose text is a promise that settles later. And taking a copied text off
// the clipboard again, unless the user copied something else since.

/**
 * Starts writing `text` (a promise) to the clipboard; call it from the click handler, before
 * anything is awaited. Resolves once the clipboard holds the text; rejects when the clipboard
 * refuses it, or when `text` rejects (nothing is written then).
 */
export function copyWhenReady(text: Promise<string>): Promise<void> {
  try {
    const clipboard = navigator.clipboard;
    if (typeof ClipboardItem === "function" && typeof clipboard?.write === "function") {
      const blob = text.then((value) => new Blob([value], { type: "text/plain" }));
      blob.catch(() => {}); // the write below reports it
      return clipboard.write([new ClipboardItem({ "text/plain": blob })]);
    }
    return text.then((value) => clipboard.writeText(value));
  } catch (err) {
    return Promise.reject(err instanceof Error ? err : new Error(String(err)));
  }
}

/**
 * Empties the clipboard when it still holds `text`, as a password manager does with a copied
 * password; whatever the user copied since is left alone, and so is a clipboard that cannot be
 * read. Never rejects.
 */
export async function clearClipboardIfItHolds(text: string): Promise<void> {
  try {
    const clipboard = navigator.clipboard;
    if ((await clipboard.readText()) === text) await clipboard.writeText("");
  } catch {
    // Nothing is known of the clipboard, so nothing is touched.
  }
}
