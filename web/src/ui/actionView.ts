// What the user's action makes appear is brought into view: a panel it opened (scrolled in and
// its heading given the focus), a result it drew and a screen's error or status line it changed
// (scrolled in; when that leaves the focused control out of view, the result's heading or the line
// takes the focus, so that the keyboard and a screen reader are where the eyes are). The focused
// control is, while the action's control is disabled and the focus lost, the control it returns
// to (ui/focusReturn). Once a result has come for an action, and after a choice in a list or a
// tick box (the user stays at it), a line it changes is only scrolled in as far as the focus stays
// seen. Only for the user's last action, and only in the
// screen it was made in: a click, a submitted form or a choice in a list starts one; any key, a
// press of the pointer, the wheel or a touch ends it, so nothing is scrolled once the user has
// moved on (scrolled, typed, gone elsewhere), and a line that changes with nobody having acted
// (a read at start) never scrolls. Each scroll is made at once, before the change is painted.
import { useLayoutEffect, useRef, type RefObject } from "react";
import { focusIsLost, isDrawn } from "./focus";
import { focusReturnPoint } from "./focusReturn";

interface Action {
  /** The pane of the screen the action was made in (none: the bar, the header). */
  pane: Element | null;
  /** A panel or result of this action has been brought into view. */
  resultShown: boolean;
  /** The action is a choice in a list or a tick box: the user stays at that control. */
  choice: boolean;
  /** What was last brought into view for it (a result's heading, a line), kept in view while the page grows. */
  kept: { el: HTMLElement; block: ScrollLogicalPosition } | null;
}

/** When a panel or result brought into view takes the focus: always, or when the focused control leaves the view. */
export type ArrivalFocus = "always" | "whenControlLeaves";

interface Request {
  el: HTMLElement;
  /** A panel or result gives the focus to this element (its heading). */
  focus: HTMLElement | null;
  /** Null for a line (which takes the focus itself when the control leaves the view). */
  result: ArrivalFocus | null;
}

let action: Action | null = null;
let asked: Request[] = [];
let listening = false;

const CHOICES = "select, input[type=checkbox], input[type=radio]";

function listen(): void {
  if (listening) return;
  listening = true;
  const start = (e: Event) => {
    if (e.target instanceof Element) action = { pane: e.target.closest("[data-ovix-pane]"), resultShown: false, choice: e.type === "change", kept: null };
  };
  const end = () => {
    action = null;
  };
  const options = { capture: true, passive: true };
  document.addEventListener("click", start, options);
  document.addEventListener("submit", start, options);
  document.addEventListener("change", (e) => e.target instanceof Element && e.target.matches(CHOICES) && start(e), options);
  // A key ends it; Enter or Space on a control then starts the next one with its click.
  document.addEventListener("keydown", (e) => !["Shift", "Control", "Alt", "Meta"].includes(e.key) && end(), options);
  document.addEventListener("pointerdown", end, options);
  document.addEventListener("wheel", end, options);
  document.addEventListener("touchstart", end, options);
  new ResizeObserver(keepInView).observe(document.documentElement);
}

/** The part of the window that the sticky bar at the top does not cover. */
function viewport(): { top: number; bottom: number } {
  return { top: parseFloat(getComputedStyle(document.documentElement).scrollPaddingTop) || 0, bottom: window.innerHeight };
}

/** Seen whole, or, when it is taller than the window, filling part of it. */
function inView(el: Element): boolean {
  const rect = el.getBoundingClientRect();
  const { top, bottom } = viewport();
  if (rect.height > bottom - top) return rect.top < bottom && rect.bottom > top;
  return rect.top >= top - 1 && rect.bottom <= bottom + 1;
}

function scrollTo(el: Element, block: ScrollLogicalPosition = "nearest"): void {
  el.scrollIntoView({ behavior: "instant", block });
}

// Content drawn after a result or a line was brought in (a panel above that grows with a read the
// action started) can push it out again: while the action lasts, it is brought back.
function keepInView(): void {
  const kept = action?.kept;
  if (kept && isDrawn(kept.el) && !inView(kept.el)) scrollTo(kept.el, kept.block);
}

/** The control the focus stands on: a focus lost while the action's control is disabled comes back to that control, so it counts. */
function focusedControl(): Element | null {
  return focusIsLost() ? focusReturnPoint() : document.activeElement;
}

/** Whether the focused control is out of the window. */
function controlLeft(): boolean {
  const focused = focusedControl();
  return focused !== null && !inView(focused);
}

/**
 * Scrolls `el` into view (as far as the nearest edge); when the focused control is then out of
 * view, `focus` (the heading of what appeared) takes the focus.
 */
export function bringIntoView(el: HTMLElement, focus: HTMLElement | null): void {
  scrollTo(el);
  if (controlLeft()) focus?.focus({ preventScroll: true });
}

// Made once the commit that drew the changes has run its layout effects, before it is painted:
// the panels and results first, then the lines.
function bringIn(): void {
  const requests = asked;
  asked = [];
  const current = action;
  if (!current) return;
  for (const { el, focus, result } of requests) {
    if (result === null || !isDrawn(el)) continue;
    current.resultShown = true;
    current.kept = focus ? { el: focus, block: "start" } : null;
    if (result === "whenControlLeaves") bringIntoView(el, focus);
    else {
      scrollTo(el);
      focus?.focus({ preventScroll: true });
    }
  }
  for (const { el, result } of requests) {
    if (result !== null || !isDrawn(el) || inView(el)) continue;
    const [x, y] = [window.scrollX, window.scrollY];
    scrollTo(el);
    if (!controlLeft()) {
      if (!current.resultShown) current.kept = { el, block: "nearest" };
      continue;
    }
    if (current.resultShown || current.choice) window.scrollTo({ left: x, top: y, behavior: "instant" });
    else {
      el.focus({ preventScroll: true });
      current.kept = { el, block: "nearest" };
    }
  }
}

function ask(request: Request): void {
  if (!action?.pane?.contains(request.el)) return;
  if (asked.length === 0) queueMicrotask(bringIn);
  asked.push(request);
}

/**
 * A screen's line: when its text changes right after the user's action in that screen and the
 * line is out of view, it is scrolled in (as far as the nearest edge), and takes the focus when the
 * focused control leaves the view (the line needs tabIndex -1).
 */
export function useLineInView(line: RefObject<HTMLElement | null>, text: string): void {
  useLayoutEffect(listen, []);
  useLayoutEffect(() => {
    if (text !== "" && line.current) ask({ el: line.current, focus: null, result: null });
  }, [line, text]);
}

/**
 * A panel that the user's action opened, or a result it drew (or filled with something else: a
 * new `shown`): it is scrolled into view when it arrives right after that action, and its heading
 * takes the focus (`focus` "always", the default, or only "whenControlLeaves" the view). Put
 * `areaRef` on the panel and `headingRef` on its heading (which needs tabIndex -1).
 */
export function useArrivalInView<A extends HTMLElement, H extends HTMLElement>(shown: unknown, focus: ArrivalFocus = "always") {
  const areaRef = useRef<A>(null);
  const headingRef = useRef<H>(null);
  useLayoutEffect(listen, []);
  useLayoutEffect(() => {
    if (areaRef.current) ask({ el: areaRef.current, focus: headingRef.current, result: focus });
  }, [shown, focus]);
  return { areaRef, headingRef };
}
