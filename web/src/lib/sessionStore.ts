// Session storage of the page (it lives as long as the window). Every access is guarded: when
// storage is unavailable or holds text that is not JSON, reading answers nothing and writing
// does nothing.

export const SESSION_KEYS = {
  activeSubject: "ovix.activeSubject.v1",
  // The text "1" while an automatic Find is requested; through the JSON helpers below, the number 1.
  autoFindOnce: "ovix.autoFindOnce",
  findGeneration: "ovix.findGeneration",
  findPlanCache: "ovix.findPlanCache.v1",
  assistiveFindPending: "ovix.assistiveFind.pending.v1",
  docReadCache: "ovix.docReadCache.v1",
} as const;

/** Window event that tells a mounted Find screen to rebuild its links. */
export const AUTO_FIND_EVENT = "ovix:auto-find";

function storage(): Storage | null {
  try {
    return window.sessionStorage;
  } catch {
    return null;
  }
}

export function readSessionJson(key: string): unknown {
  try {
    const text = storage()?.getItem(key);
    if (text == null) return undefined;
    return JSON.parse(text) as unknown;
  } catch {
    return undefined;
  }
}

export function writeSessionJson(key: string, value: unknown): void {
  try {
    storage()?.setItem(key, JSON.stringify(value));
  } catch {
    // Storage full or unavailable: nothing is kept.
  }
}

export function removeSessionKey(key: string): void {
  try {
    storage()?.removeItem(key);
  } catch {
    // Unavailable: nothing to remove.
  }
}

/** A stored decimal counter; a value that is not a whole number counts as absent (0). */
export function readSessionCounter(key: string): number {
  const value = readSessionJson(key);
  return typeof value === "number" && Number.isSafeInteger(value) && value >= 0 ? value : 0;
}

/** Raises a stored counter by one and answers the new value. */
export function raiseSessionCounter(key: string): number {
  const next = readSessionCounter(key) + 1;
  writeSessionJson(key, next);
  return next;
}
