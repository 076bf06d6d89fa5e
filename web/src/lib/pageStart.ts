// Whether the page has started. Home's first drawing is made at build time (prerender.tsx) from
// the page as it is before it has started, and React takes that drawing over in the window
// (hydration); what the first drawing may not know (local storage, the bridge, the web view's
// user agent) is drawn once the page has started, so that the render that takes the drawing over
// draws what the build drew. A page drawn by the client alone has started from its first render.
import { createContext, createElement, useContext, useSyncExternalStore, type ReactNode } from "react";

let started = true;
const listeners = new Set<() => void>();
const subscribe = (listener: () => void) => {
  listeners.add(listener);
  return () => listeners.delete(listener);
};

/**
 * For the drawing made at build time, before React takes it over: the page has not started
 * until the answered function is called (main.tsx calls it once the listing has answered, or a
 * moment has passed); calling it again does nothing.
 */
export function holdPageStart(): () => void {
  started = false;
  return () => {
    if (started) return;
    started = true;
    for (const listener of [...listeners]) listener();
  };
}

const StartedContext = createContext(true);

/**
 * Around the page's tree: the one place that follows the start, so that the whole tree draws the
 * started page in one render. False in the build's drawing and while the page is held.
 */
export function PageStart({ children }: { children: ReactNode }) {
  const value = useSyncExternalStore(
    subscribe,
    () => started,
    () => false,
  );
  return createElement(StartedContext.Provider, { value }, children);
}

/** Whether the page has started (true outside a PageStart: a tree drawn by the client alone). */
export function usePageStarted(): boolean {
  return useContext(StartedContext);
}

/**
 * The page's data-ovix-* attributes name what the live page shows, and checks drive the program
 * by them: the drawing made at build time carries none, so that nothing is looked for or clicked
 * there before the page has started (it is inert until then, see AppShell). `mark(value)` is the
 * attribute's value once the page has started, and no attribute before.
 */
export function useStartedMark(): <T>(value: T) => T | undefined {
  const started = usePageStarted();
  return (value) => (started ? value : undefined);
}
