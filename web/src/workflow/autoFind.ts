// The request for an automatic Find: Home and Documents ask for one after saving a note, and the
// Find screen takes it and rebuilds its links once. The request is kept both in page memory and
// in session storage, so it is passed on even when storage fails. The find generation counts
// note saves and requests; Find's cached links older than it are stale.
import {
  AUTO_FIND_EVENT,
  SESSION_KEYS,
  raiseSessionCounter,
  readSessionCounter,
  readSessionJson,
  removeSessionKey,
  writeSessionJson,
} from "../lib/sessionStore";

// Stored as the text "1", which the JSON helpers read and write as the number 1.
const PENDING = 1;

let requestedInPage = false;

export function bumpFindGeneration(): void {
  raiseSessionCounter(SESSION_KEYS.findGeneration);
}

/** The find generation; 0 when absent or when storage fails. */
export function readFindGeneration(): number {
  return readSessionCounter(SESSION_KEYS.findGeneration);
}

/** Asks Find to rebuild its links once, and tells a mounted Find screen at once. */
export function requestAutoFind(): void {
  requestedInPage = true;
  bumpFindGeneration();
  writeSessionJson(SESSION_KEYS.autoFindOnce, PENDING);
  window.dispatchEvent(new Event(AUTO_FIND_EVENT));
}

/** Takes the pending request, if any: true once per request, however many were made. */
export function takeAutoFind(): boolean {
  const stored = readSessionJson(SESSION_KEYS.autoFindOnce) === PENDING;
  if (stored) removeSessionKey(SESSION_KEYS.autoFindOnce);
  const taken = requestedInPage || stored;
  requestedInPage = false;
  return taken;
}
