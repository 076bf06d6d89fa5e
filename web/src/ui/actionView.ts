// What the user's action makes appear is brought into view: a panel it opened (scrolled in and
// its heading given the focus) and a screen's error or status line it changed (scrolled in when
// that leaves the focused control in view too; while the action's control is disabled and the
// focus lost, the control it returns to, ui/focusReturn). Only for the user's last action, and only in the
// screen it was made in: a click, a submitted form or a choice in a list starts one; any key, a
// press of the pointer, the wheel or a touch ends it, so nothing is scrolled once the user has
// moved on (scrolled, typed, gone elsewhere), and a line that changes with nobody having acted
// (a read at start) never scrolls. Each scroll is made at once, before the change is painted,
// and a line is scrolled to once per action.
import { useLayoutEffect, useRef, type RefObject } from "react";
import { focusIsLost, isDrawn } from "./focus";
import { focusReturnPoint } from "./focusReturn";

interface Action {
  /** The pane of the screen the action was made in (none: the bar, the header). */
  pane: Element | null;
  /** The lines already scrolled to for this action. */
  shownLines: WeakSet<Element>;
}

interface Request {
  el: HTMLElement;
  /** A result gets the focus on this element; a line never takes the focus. */
  focus: HTMLElement | null;
  result: boolean;
}

let action: Action | null = null;
let asked: Request[] = [];
let listening = false;

const CHOICES = "select, input[type=checkbox], input[type=radio]";

function listen(): void {
  if (listening) return;
  listening = true;
  const start = (e: Event) => {
    if (e.target instanceof Element) action = { pane: e.target.closest("[data-ovix-pane]"), shownLines: new WeakSet() };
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

function scrollTo(el: Element): void {
  el.scrollIntoView({ behavior: "instant", block: "nearest" });
}

// Made once the commit that drew the changes has run its layout effects, before it is painted:
// the panels first (they take the focus), then the lines, each only as far as the focus stays seen.
function bringIn(): void {
  const requests = asked;
  asked = [];
  const current = action;
  if (!current) return;
  for (const { el, focus } of requests.filter((r) => r.result)) {
    if (!isDrawn(el)) continue;
    scrollTo(el);
    focus?.focus({ preventScroll: true });
  }
  for (const { el } of requests.filter((r) => !r.result)) {
    if (!isDrawn(el) || inView(el) || current.shownLines.has(el)) continue;
    const [x, y] = [window.scrollX, window.scrollY];
    scrollTo(el);
    // A focus lost while the action's control is disabled comes back to that control, so it counts.
    const focused = focusIsLost() ? focusReturnPoint() : document.activeElement;
    if (focused !== null && !inView(focused)) window.scrollTo({ left: x, top: y, behavior: "instant" });
    else current.shownLines.add(el);
  }
}

function ask(request: Request): void {
  if (!action?.pane?.contains(request.el)) return;
  if (asked.length === 0) queueMicrotask(bringIn);
  asked.push(request);
}

/**
 * A screen's line: when its text changes right after the user's action in that screen and the
 * line is out of view, it is scrolled in (as far as the nearest edge).
 */
export function useLineInView(line: RefObject<HTMLElement | null>, text: string): void {
  useLayoutEffect(listen, []);
  useLayoutEffect(() => {
    if (text !== "" && line.current) ask({ el: line.current, focus: null, result: false });
  }, [line, text]);
}

/**
 * A panel that the user's action opened (or filled with something else: a new `shown`): it is
 * scrolled into view and its heading takes the focus, when it arrives right after that action.
 * Put `areaRef` on the panel and `headingRef` on its heading (which needs tabIndex -1).
 */
export function useArrivalInView<A extends HTMLElement, H extends HTMLElement>(shown: unknown) {
  const areaRef = useRef<A>(null);
  const headingRef = useRef<H>(null);
  useLayoutEffect(listen, []);
  useLayoutEffect(() => {
    if (areaRef.current) ask({ el: areaRef.current, focus: headingRef.current, result: true });
  }, [shown]);
  return { areaRef, headingRef };
}
