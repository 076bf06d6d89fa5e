// Whether the page has started: false while Home's first drawing is made at build time (the
// build's prerender, see prerender.tsx) and while React takes that drawing over in the window
// (hydration); true from the render right after it, and always for a page drawn by the client
// alone. What the first drawing may not know (local storage, the bridge, the web view's
// user agent) is read only once the page has started: a component that draws it asks here, so
// that its first client render draws what the prerender drew.
import { useSyncExternalStore } from "react";

const subscribeToNothing = () => () => {};
const started = () => true;
const notStarted = () => false;

export function usePageStarted(): boolean {
  return useSyncExternalStore(subscribeToNothing, started, notStarted);
}
