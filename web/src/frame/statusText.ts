// The project status answer read from its JSON text, a part at a time. A large tree's answer is
// megabytes of people (5.3 MB for 100,000), while the frame needs only its four counts, which
// the program writes first (its keys come out sorted: hasPeople, hasTruth, indiCount,
// pendingProposals, people, projectId, vaultRoot). The text's top-level members are found by
// walking over their values without building them, so reading the counts costs what their few
// bytes cost, whatever the order of the keys; every other member is parsed on its first use and
// kept.
import type { ProjectStatus } from "../bridge/types";

const QUOTE = 0x22;
const BACKSLASH = 0x5c;
const COMMA = 0x2c;
const COLON = 0x3a;
const OPEN_BRACE = 0x7b;
const CLOSE_BRACE = 0x7d;
const OPEN_BRACKET = 0x5b;
const CLOSE_BRACKET = 0x5d;

const isSpace = (c: number) => c === 0x20 || c === 0x0a || c === 0x0d || c === 0x09;

function skipSpace(text: string, at: number): number {
  while (at < text.length && isSpace(text.charCodeAt(at))) at++;
  return at;
}

/** The end (after the closing quote) of the string whose opening quote is at `at`; -1 when cut off. */
function stringEnd(text: string, at: number): number {
  for (let from = at + 1; ; ) {
    const quote = text.indexOf('"', from);
    if (quote < 0) return -1;
    let backslashes = 0;
    while (text.charCodeAt(quote - 1 - backslashes) === BACKSLASH) backslashes++;
    if (backslashes % 2 === 0) return quote + 1;
    from = quote + 1;
  }
}

/** The end of the value that begins at `at`; -1 when the text ends within it or holds none there. */
function valueEnd(text: string, at: number): number {
  const first = text.charCodeAt(at);
  if (first === QUOTE) return stringEnd(text, at);
  if (first === OPEN_BRACE || first === OPEN_BRACKET) {
    let depth = 0;
    for (let i = at; i < text.length; i++) {
      const c = text.charCodeAt(i);
      if (c === QUOTE) {
        const end = stringEnd(text, i);
        if (end < 0) return -1;
        i = end - 1;
      } else if (c === OPEN_BRACE || c === OPEN_BRACKET) {
        depth++;
      } else if (c === CLOSE_BRACE || c === CLOSE_BRACKET) {
        if (--depth === 0) return i + 1;
      }
    }
    return -1;
  }
  // A number, true, false or null: up to the next separator.
  let i = at;
  while (i < text.length) {
    const c = text.charCodeAt(i);
    if (c === COMMA || c === CLOSE_BRACE || c === CLOSE_BRACKET || isSpace(c)) break;
    i++;
  }
  return i > at && i < text.length ? i : -1;
}

/** Where each top-level member's value lies in the text, as [start, end). */
export interface Members {
  spans: Map<string, readonly [number, number]>;
  /** The object was read to its closing brace; false when reading stopped early or the text is cut off or malformed. */
  whole: boolean;
}

/**
 * The top-level members of the JSON object that `text` holds, read in order until every key of
 * `wanted` has been found (all of them when none is given). Null when the text holds no object.
 */
export function topLevelMembers(text: string, wanted?: readonly string[]): Members | null {
  let at = skipSpace(text, 0);
  if (text.charCodeAt(at) !== OPEN_BRACE) return null;
  const spans = new Map<string, readonly [number, number]>();
  const missing = new Set(wanted);
  const partial = { spans, whole: false };
  at = skipSpace(text, at + 1);
  if (text.charCodeAt(at) === CLOSE_BRACE) return { spans, whole: true };
  for (;;) {
    if (text.charCodeAt(at) !== QUOTE) return partial;
    const keyEnd = stringEnd(text, at);
    if (keyEnd < 0) return partial;
    const raw = text.slice(at + 1, keyEnd - 1);
    let key: string;
    try {
      key = raw.includes("\\") ? (JSON.parse(text.slice(at, keyEnd)) as string) : raw;
    } catch {
      return partial;
    }
    at = skipSpace(text, keyEnd);
    if (text.charCodeAt(at) !== COLON) return partial;
    at = skipSpace(text, at + 1);
    const end = valueEnd(text, at);
    if (end < 0) return partial;
    spans.set(key, [at, end]);
    missing.delete(key);
    if (wanted !== undefined && missing.size === 0) return partial;
    at = skipSpace(text, end);
    const next = text.charCodeAt(at);
    if (next === CLOSE_BRACE) return { spans, whole: true };
    if (next !== COMMA) return partial;
    at = skipSpace(text, at + 1);
  }
}

const HEAD_KEYS = ["hasPeople", "hasTruth", "indiCount", "pendingProposals"] as const;

/** The four counts of a status answer, each as the answer gives it (undefined when it has none). */
export type StatusHead = Record<(typeof HEAD_KEYS)[number], unknown>;

function valueAt(text: string, span: readonly [number, number] | undefined): unknown {
  if (span === undefined) return undefined;
  try {
    return JSON.parse(text.slice(span[0], span[1])) as unknown;
  } catch {
    return undefined;
  }
}

/**
 * The counts at the head of a status answer, read without the rest of it. Null when the text is
 * not an answer: no object, or one that is cut off or malformed before its counts have been read.
 * A count the answer lacks is undefined.
 */
export function readStatusHead(text: string): StatusHead | null {
  const members = topLevelMembers(text, HEAD_KEYS);
  if (members === null) return null;
  if (!members.whole && !HEAD_KEYS.every((key) => members.spans.has(key))) return null;
  const head = {} as StatusHead;
  for (const key of HEAD_KEYS) {
    const value = valueAt(text, members.spans.get(key));
    if (value === undefined && members.spans.has(key)) return null;
    head[key] = value;
  }
  return head;
}

/**
 * The status answer of `text` as a ProjectStatus whose counts are read at once and whose
 * people, projectId and vaultRoot are parsed on first use, each once (what cannot be read is
 * undefined). Null when the text is not an answer (readStatusHead).
 */
export function readStatusText(text: string): ProjectStatus | null {
  const head = readStatusHead(text);
  if (head === null) return null;
  let members: Members | null | undefined;
  const parsed = new Map<string, unknown>();
  const member = (key: string): unknown => {
    if (!parsed.has(key)) {
      members ??= topLevelMembers(text);
      parsed.set(key, valueAt(text, members?.spans.get(key)));
    }
    return parsed.get(key);
  };
  // Getters of an object literal are enumerable: the answer compares and prints as the parsed
  // object would.
  return {
    hasPeople: head.hasPeople as boolean,
    hasTruth: head.hasTruth as boolean,
    indiCount: head.indiCount as number,
    pendingProposals: head.pendingProposals as number,
    get people() {
      return member("people") as ProjectStatus["people"];
    },
    get projectId() {
      return member("projectId") as string;
    },
    get vaultRoot() {
      return member("vaultRoot") as string;
    },
  };
}
