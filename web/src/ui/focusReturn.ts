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
  /** Where the control stood, once it has been removed: its parent and the node before it. */
  place?: { parent: Node; before: Node | null };
}

const follows = (anchor: Node) => (el: Node) => {
  const position = anchor.compareDocumentPosition(el);
  return (position & Node.DOCUMENT_POSITION_FOLLOWING) !== 0 && (position & Node.DOCUMENT_POSITION_CONTAINED_BY) === 0;
};

/** The first control of the pane that `after` accepts, else the last one before those. */
function nextControl(pane: HTMLElement, after: (el: HTMLElement) => boolean): HTMLElement | null {
  const controls = tabbableIn(pane);
  return controls.find(after) ?? controls.reverse().find((el) => !after(el)) ?? null;
}

/** The first control at the place a removed control stood, or after it. */
function replacement(pane: HTMLElement, { parent, before }: { parent: Node; before: Node | null }): HTMLElement | null {
  if (before && before.isConnected) return nextControl(pane, follows(before));
  return parent.isConnected ? nextControl(pane, (el) => parent.contains(el)) : null;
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
      if (!point) return;
      const { control, pane } = point;
      if (!control.isConnected && !point.place) {
        const removal = records.find((r) => [...r.removedNodes].some((node) => node.contains(control)));
        if (removal) point.place = { parent: removal.target, before: removal.previousSibling };
      }
      if (!focusIsLost() || pane.hidden) return;
      // The control is where the user left it: the page is not scrolled for it.
      if (control.isConnected && canTakeFocus(control)) return control.focus({ preventScroll: true });
      if (pane.querySelector(RUNNING) !== null) return;
      const target = control.isConnected ? nextControl(pane, follows(control)) : point.place && replacement(pane, point.place);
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
