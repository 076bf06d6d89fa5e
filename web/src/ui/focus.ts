// Where the keyboard's focus is, and whether an element can take it: shared by the frame (the
// screen's heading after a navigation) and by the page-wide return of the focus after an action.

/** Nothing has the focus: the page's body holds it, as after the focused control went away. */
export function focusIsLost(): boolean {
  const active = document.activeElement;
  return active === null || active === document.body || active === document.documentElement;
}

/** Drawn at all: not inside a hidden pane or a closed section, and with a box of its own. */
export function isDrawn(el: Element): boolean {
  return el.isConnected && el.getClientRects().length > 0;
}

/** The element can take the focus now: drawn, not disabled, not inert. */
export function canTakeFocus(el: Element): el is HTMLElement {
  if (!(el instanceof HTMLElement) || !isDrawn(el)) return false;
  if (el.matches(":disabled") || el.closest("[inert]") !== null) return false;
  return el.tabIndex >= 0 || el.hasAttribute("tabindex");
}

const TABBABLE = "a[href], button, input, select, textarea, summary, [tabindex]";

/** The elements of `root` that Tab reaches now, in the order of the document. */
export function tabbableIn(root: Element): HTMLElement[] {
  return [...root.querySelectorAll(TABBABLE)].filter((el): el is HTMLElement => canTakeFocus(el) && el.tabIndex >= 0);
}
