// The focus comes back after an action. A screen's controls are disabled while one of its actions
// runs, and the browser then takes the focus off the control that started it, leaving it on the
// page's body, where the next Tab starts from the top. Here, whenever the page changes while
// nothing has the focus, it goes back to the control that last had it in the shown screen, as soon
// as that control can take it again; when the control is gone (a result drawn in its place, an
// entry of a list removed) or stays off once nothing runs any more, it goes to the control drawn
// nearest to where that one stood. A focus the user has put somewhere else is never moved: only a
// lost focus returns, and a click clears the return point. Focus inside a dialog does not count as
// the return point (the dialog gives the focus back itself when it closes).
import { useEffect } from "react";
import { canTakeFocus, focusIsLost, isDrawn, tabbableIn } from "./focus";

/** A screen is running an action: a busy control or a spinner is shown in it. */
const RUNNING = '[aria-busy="true"], [data-ovix-spinner]';

interface ReturnPoint {
  control: HTMLElement;
  /** The pane of the screen it belongs to. */
  pane: HTMLElement;
  /** Where the control was last seen drawn, in the page's coordinates. */
  at: { x: number; y: number } | null;
}

function placeOf(el: Element): { x: number; y: number } {
  const box = el.getBoundingClientRect();
  return { x: box.left + window.scrollX, y: box.top + window.scrollY };
}

/** The control of the pane drawn nearest to a place, one at or below it before one above. */
function nearestControl(pane: HTMLElement, at: { x: number; y: number }): HTMLElement | null {
  let best: { el: HTMLElement; distance: number } | null = null;
  for (const el of tabbableIn(pane)) {
    const { x, y } = placeOf(el);
    const distance = (y >= at.y - 1 ? y - at.y : 2 * (at.y - y)) + Math.abs(x - at.x) / 10;
    if (!best || distance < best.distance) best = { el, distance };
  }
  return best?.el ?? null;
}

// The control the focus returns to (one return of the focus for the whole page).
let point: ReturnPoint | null = null;

/**
 * The control a lost focus is to come back to: the one that last had it in the shown screen,
 * while it is drawn (say, disabled while its action runs); null when there is none.
 */
export function focusReturnPoint(): HTMLElement | null {
  return point !== null && isDrawn(point.control) && !point.pane.hidden ? point.control : null;
}

/** Installs the return of the focus for the whole page; the frame calls it once. */
export function useFocusReturn(): void {
  useEffect(() => {
    point = null;
    const seen = () => {
      if (point && isDrawn(point.control)) point.at = placeOf(point.control);
    };

    const onFocusIn = (e: FocusEvent) => {
      const target = e.target;
      if (!(target instanceof HTMLElement) || target.closest("dialog") !== null) return;
      const pane = target.closest<HTMLElement>("[data-ovix-pane]");
      point = pane ? { control: target, pane, at: null } : null;
      seen();
    };
    const onPointerDown = (e: PointerEvent) => {
      if (!(e.target instanceof Element) || e.target.closest("dialog") === null) point = null;
    };

    const observer = new MutationObserver(() => {
      if (!point) return;
      seen();
      const { control, pane, at } = point;
      if (!focusIsLost() || pane.hidden) return;
      // The control is where the user left it: the page is not scrolled for it.
      if (canTakeFocus(control)) return control.focus({ preventScroll: true });
      if (pane.querySelector(RUNNING) !== null || at === null) return;
      nearestControl(pane, at)?.focus();
    });

    document.addEventListener("focusin", onFocusIn);
    document.addEventListener("keydown", seen, true);
    document.addEventListener("pointerdown", onPointerDown, true);
    observer.observe(document.body, { subtree: true, childList: true, attributes: true, attributeFilter: ["disabled", "hidden", "aria-busy"] });
    return () => {
      point = null;
      document.removeEventListener("focusin", onFocusIn);
      document.removeEventListener("keydown", seen, true);
      document.removeEventListener("pointerdown", onPointerDown, true);
      observer.disconnect();
    };
  }, []);
}
