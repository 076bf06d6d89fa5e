// The texts every screen shows for engine answers: one display text from an engine error, the
// hint for a project without a tree, any result as a short text, and how a person reference
// reads (with the engine's placeholders for a find not tied to a person yet). The words themselves are in the text table (texts/engine.ts).
import { forDrawing, indentedJson, trimText } from "../lib/text";
import { text } from "../texts";
import type { EngineResponseError, ProjectPerson } from "./types";

export function engineErrorText(error: Partial<EngineResponseError> | null | undefined): string {
  if (!error) return text("engine.unknownError");
  const stderr = trimText(typeof error.stderr === "string" ? error.stderr : "");
  const message = trimText(typeof error.message === "string" ? error.message : "");
  if (stderr !== "" && message !== "" && stderr !== message) return text("engine.errorWithStderr", { message, stderr });
  const code = typeof error.code === "string" ? error.code : "";
  return stderr || message || code || text("engine.unknownError");
}

export function withMissingTreeHint(errorText: string): string {
  const trimmed = trimText(errorText);
  if (/truth\.ged/i.test(trimmed) && /not found|missing|no such file|filenotfound/i.test(trimmed)) {
    return `${trimmed}\n\n${text("engine.missingTreeHint")}`;
  }
  return trimmed;
}

/** Any result as text, cut after `limit` characters with an ellipsis. */
export function previewText(data: unknown, limit = 1200): string {
  if (data === undefined || data === null) return "";
  let shown: string;
  if (typeof data === "string") shown = data;
  else if (typeof data === "object" && !Array.isArray(data) && typeof (data as { raw?: unknown }).raw === "string") {
    shown = (data as { raw: string }).raw;
  }
  else if (typeof data === "object") shown = indentedJson(data) ?? String(data);
  else shown = String(data);
  return forDrawing(shown, limit);
}

/**
 * Whether a person reference is one of the engine's placeholders for a find that is not tied to a
 * person of the tree yet ("@UNKNOWN@", "@HINT" and digits), in any case and with blanks around.
 */
export function isUnattachedRef(ref: string): boolean {
  const value = trimText(ref).toUpperCase();
  return value === "@UNKNOWN@" || /^@HINT\d+@$/.test(value);
}

/** True for no references at all, and when every one is a placeholder. */
export function allRefsUnattached(refs: readonly string[] | null | undefined): boolean {
  return !refs || refs.length === 0 || refs.every(isUnattachedRef);
}

/** Why a proposal for this person cannot go into the tree, or null when it can. */
export function unattachedReason(xref: string): string | null {
  if (trimText(xref) === "") return text("engine.unattachedBlank");
  if (isUnattachedRef(xref)) return text("engine.unattachedPlaceholder");
  return null;
}

// The people of one status answer by xref (the first entry of each), built on the first lookup
// and kept as long as the list itself: a screen labels every card through one map instead of
// searching the whole list for each. A status answer is never changed once read, so a list's
// map stays true.
const peopleIndexes = new WeakMap<readonly ProjectPerson[], Map<string, ProjectPerson>>();

function personOf(people: readonly ProjectPerson[], xref: string): ProjectPerson | undefined {
  let index = peopleIndexes.get(people);
  if (index === undefined) {
    index = new Map();
    for (const person of people) {
      if (typeof person === "object" && person !== null && !index.has(person.xref)) index.set(person.xref, person);
    }
    peopleIndexes.set(people, index);
  }
  return index.get(xref);
}

/** How a person reference reads: the display name, the tree's name for it, or the reference. */
export function personLabel(xref: string, people: readonly ProjectPerson[] | null | undefined, displayName?: string | null): string {
  if (displayName && trimText(displayName) !== "") return trimText(displayName);
  if (trimText(xref) === "" || isUnattachedRef(xref)) return text("engine.notAttached");
  const person = people ? personOf(people, xref) : undefined;
  if (person && typeof person.name === "string" && trimText(person.name) !== "") return trimText(person.name);
  return xref;
}
