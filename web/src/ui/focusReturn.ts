// The focus comes back after an action. A screen's controls are disabled while one of its actions
// runs, and the browser then takes the focus off the control that started it, leaving it on the
// page's body, where the next Tab starts from the top. Here, whenever the page changes while
// nothing has the focus, it goes back to the control that last had it in the shown screen, as soon
// as that control can take it again; when the control is gone (a result drawn in its place, an
// entry of a list removed) or stays off once nothing runs any more, it goes to the next control at
// that place. A focus the user has put somewhere else is never moved: only a lost focus returns,
// and a click clears the return point. Focus inside a dialog does not count as the return point
// (the dialog gives the focus back itself when it closes).
import { useEffect } from "react";
import { canTakeFocus, focusIsLost, tabbableIn } from "./focus";

/** A screen is running an action: a busy control or a spinner is shown in it. */
const RUNNING = '[aria-busy="true"], [data-ovix-spinner]';

interface ReturnPoint {
  control: HTMLElement;
  /** The pane of the screen it belongs to. */
  pane: HTMLElement;
}

/** The first control after `anchor` in the pane, else the last one before it. */
function nextControl(pane: HTMLElement, anchor: Node, after: (el: HTMLElement) => boolean): HTMLElement | null {
  const controls = tabbableIn(pane).filter((el) => !el.contains(anchor) || el === anchor);
  return controls.find(after) ?? controls.reverse().find((el) => !after(el)) ?? null;
}

const follows = (anchor: Node) => (el: Node) => {
  const position = anchor.compareDocumentPosition(el);
  return (position & Node.DOCUMENT_POSITION_FOLLOWING) !== 0 && (position & Node.DOCUMENT_POSITION_CONTAINED_BY) === 0;
};

/** Where a removed control stood: the first control at or after that place. */
function replacement(point: ReturnPoint, records: MutationRecord[]): HTMLElement | null {
  const removal = records.find((r) => [...r.removedNodes].some((node) => node.contains(point.control)));
  if (!removal || !point.pane.contains(removal.target)) return null;
  const next = removal.nextSibling;
  if (next && next.isConnected) {
    return nextControl(point.pane, next, (el) => el === next || next.contains(el) || follows(next)(el));
  }
  return nextControl(point.pane, removal.target, follows(removal.target));
}

/** Installs the return of the focus for the whole page; the frame calls it once. */
export function useFocusReturn(): void {
  useEffect(() => {
    let point: ReturnPoint | null = null;

    const onFocusIn = (e: FocusEvent) => {
      const target = e.target;
      if (!(target instanceof HTMLElement) || target.closest("dialog") !== null) return;
      const pane = target.closest<HTMLElement>("[data-ovix-pane]");
      point = pane ? { control: target, pane } : null;
    };
    const onPointerDown = (e: PointerEvent) => {
      if (!(e.target instanceof Element) || e.target.closest("dialog") === null) point = null;
    };

    const observer = new MutationObserver((records) => {
      if (!point || !focusIsLost() || point.pane.hidden) return;
      const { control, pane } = point;
      // The control is where the user left it: the page is not scrolled for it.
      if (control.isConnected && canTakeFocus(control)) return control.focus({ preventScroll: true });
      let target: HTMLElement | null = null;
      if (!control.isConnected) target = replacement(point, records);
      else if (pane.querySelector(RUNNING) === null) target = nextControl(pane, control, follows(control));
      target?.focus();
    });

    document.addEventListener("focusin", onFocusIn);
    document.addEventListener("pointerdown", onPointerDown, true);
    observer.observe(document.body, { subtree: true, childList: true, attributes: true, attributeFilter: ["disabled", "hidden", "aria-busy"] });
    return () => {
      document.removeEventListener("focusin", onFocusIn);
      document.removeEventListener("pointerdown", onPointerDown, true);
      observer.disconnect();
    };
  }, []);
}
