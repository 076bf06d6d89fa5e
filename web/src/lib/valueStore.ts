// A value that code which runs after an await can read as it is now (not as a render saw it),
// and that the component drawing it follows: a screen's state that its actions read and change
// between their awaits.
import { useState, useSyncExternalStore } from "react";

export class ValueStore<T> {
  private readonly listeners = new Set<() => void>();

  constructor(private value: T) {}

  readonly get = (): T => this.value;

  /** Replaces the value with `change` of it; an unchanged value tells nobody. */
  readonly update = (change: (value: T) => T): void => {
    const next = change(this.value);
    if (Object.is(next, this.value)) return;
    this.value = next;
    for (const listener of [...this.listeners]) listener();
  };

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };
}

/** The store (made once) and its value as of this render. */
export function useValueStore<T>(initial: () => T): [T, ValueStore<T>] {
  const [store] = useState(() => new ValueStore(initial()));
  return [useSyncExternalStore(store.subscribe, store.get), store];
}
