// Event handlers that keep their identity from render to render, so that a memoised part of a
// screen (a long list's rows) is not drawn again only because its parent was.
import { useLayoutEffect, useRef, useState } from "react";

type Handler = (...args: never[]) => unknown;

/**
 * Answers functions with the names of `handlers` that never change identity; each calls the
 * function of that name as the latest render gave it. The names must stay the same from render
 * to render. Call them from events, not while rendering.
 */
export function useStableHandlers<T extends { [K in keyof T]: Handler }>(handlers: T): T {
  const latest = useRef(handlers);
  useLayoutEffect(() => {
    latest.current = handlers;
  });
  const [stable] = useState(() => {
    const out: Record<string, Handler> = {};
    for (const name of Object.keys(handlers)) out[name] = (...args: never[]) => (latest.current[name as keyof T] as Handler)(...args);
    return out as T;
  });
  return stable;
}
