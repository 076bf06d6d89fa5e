// What the capture panels do with outside text, as plain functions: filling the working fields
// from a paste or a screenshot read, the search inside a long paste, and how a screenshot read
// is judged.
import type { PlatformOcrResult } from "../../bridge/types";
import { charCount, isBlank, trimText } from "../../lib/text";
import { isLowConfidence, parsePastedRecord, pastedRecordToFields, type PastedRecord } from "../../lib/pastedRecord";
import { text } from "../../texts";
import type { AssistiveFindRecord } from "../../workflow/assistiveFind";
import { FIELD_KEYS, isImageFileName, type FieldKey, type WorkFields } from "./documents";

/** Which working fields hold what a paste or screenshot fill wrote (and the user has not edited). */
export type FieldMarks = Readonly<Record<FieldKey, boolean>>;

export const NO_MARKS: FieldMarks = { name: false, town: false, year: false, parents: false, notes: false };

/** Every field that holds a value, marked as a fill's. */
export function marksOfShown(fields: WorkFields): FieldMarks {
  const marks = { ...NO_MARKS };
  for (const key of FIELD_KEYS) marks[key] = !isBlank(fields[key]);
  return marks;
}

/** A field the user edits is the user's from then on. */
export function unmark(marks: FieldMarks, key: FieldKey): FieldMarks {
  return marks[key] ? { ...marks, [key]: false } : marks;
}

/**
 * Merges a fill's suggestion into the working fields: what the user typed always stays, what an
 * earlier fill wrote is replaced by the new suggestion's value, and kept when the new text has
 * none for it. Answers the fields and which of them a fill wrote.
 */
export function mergeFill(current: WorkFields, marks: FieldMarks, suggestion: WorkFields): { fields: WorkFields; marks: FieldMarks } {
  const fields = { ...current };
  const written = { ...NO_MARKS };
  for (const key of FIELD_KEYS) {
    const held = trimText(current[key]);
    const suggested = trimText(suggestion[key]);
    if (held !== "" && (!marks[key] || suggested === "")) {
      fields[key] = held;
      written[key] = marks[key];
    } else {
      fields[key] = suggested;
      written[key] = suggested !== "";
    }
  }
  return { fields, marks: written };
}

export interface OcrInput {
  weak: boolean;
  notes: readonly string[];
}

export interface FillInput {
  text: string;
  /** The screenshot read the text came from; null for pasted text. */
  ocr: OcrInput | null;
  fields: WorkFields;
  marks: FieldMarks;
  /** The earlier fill asked for a check that the user has not ticked. */
  unchecked?: boolean;
  /** The link opened from Find that is pending for the project, if any. */
  assistive: AssistiveFindRecord | null;
}

export type FillOutcome =
  | { ok: false; pasteStatus: string; inline: string }
  | {
      ok: true;
      fields: WorkFields;
      marks: FieldMarks;
      /** The fields this fill wrote a value of its own into (a subset of `marks`). */
      wrote: FieldMarks;
      /** The one-generation-back text to remember, or null to keep the one remembered. */
      parents: string | null;
      parserNotes: string[];
      needsCheck: boolean;
      fillHint: string;
      pasteStatus: string;
      /** The pending link was written into the notes and is used up. */
      assistiveUsed: boolean;
    };

function errorMessage(err: unknown): string {
  return err instanceof Error ? err.message : String(err);
}

/** The fields that "I checked these fields" vouches for. */
const CHECKED_KEYS: readonly FieldKey[] = ["name", "town", "year"];

/** Fills the working fields from pasted or recognised text. */
export function fillFromText(input: FillInput, parse: (text: string) => PastedRecord = parsePastedRecord): FillOutcome {
  let record: PastedRecord;
  let suggestion: WorkFields;
  try {
    record = parse(input.text);
    suggestion = pastedRecordToFields(record, input.ocr?.notes);
  } catch (err) {
    return { ok: false, pasteStatus: text("inbox.parseFailed"), inline: text("inbox.parseFailedInline", { message: errorMessage(err) }) };
  }
  if (isBlank(suggestion.name) && isBlank(suggestion.town) && isBlank(suggestion.year)) {
    return { ok: false, pasteStatus: text("inbox.noFields"), inline: text("inbox.noFieldsInline") };
  }
  const merged = mergeFill(input.fields, input.marks, suggestion);
  let { fields, marks } = merged;
  const assistiveUsed = input.assistive !== null;
  if (input.assistive) {
    const label = trimText(input.assistive.label);
    const opened = text("inbox.assistiveOpened", { label: label === "" ? text("inbox.assistiveDefaultLabel") : label });
    fields = { ...fields, notes: `${fields.notes.trimEnd()}\n\n${opened}\n${trimText(input.assistive.url)}\n` };
    // Appended to typed notes, the notes stay the user's.
    marks = { ...marks, notes: marks.notes || isBlank(input.fields.notes) };
  }
  const ocrNotes = input.ocr
    ? [text(input.ocr.weak ? "inbox.ocrMarkerWeak" : "inbox.ocrMarker"), ...input.ocr.notes.map((note) => text("inbox.ocrNote", { note }))]
    : [];
  const parserNotes = [...ocrNotes, ...record.confidence_notes];
  // A name, town or year guessed by an earlier fill and left in place by this text still waits
  // for its check.
  const keepsUncheckedGuess =
    input.unchecked === true && CHECKED_KEYS.some((key) => input.marks[key] && merged.marks[key] && isBlank(suggestion[key]));
  const needsCheck = isLowConfidence(parserNotes, input.ocr?.weak ?? false) || keepsUncheckedGuess;
  const source = record.source_hint === "unknown" ? "" : text("inbox.fillSource", { source: record.source_hint });
  const fillHint = needsCheck
    ? input.ocr
      ? text("inbox.filledOcrCheck")
      : text("inbox.filledPasteCheck", { source })
    : text("inbox.filledPaste", { source });
  const wrote = { ...NO_MARKS };
  for (const key of FIELD_KEYS) wrote[key] = marks[key] && (!isBlank(suggestion[key]) || (key === "notes" && assistiveUsed));
  return {
    ok: true,
    fields,
    marks,
    wrote,
    parents: isBlank(suggestion.parents) ? null : trimText(suggestion.parents),
    parserNotes,
    needsCheck,
    fillHint,
    pasteStatus: text(needsCheck ? "inbox.filledLowConfidence" : "inbox.filled"),
    assistiveUsed,
  };
}

// ---- the search inside a long paste ------------------------------------------------------------

/** The search row is shown for pastes of at least this many characters. */
export const FIND_ROW_MIN_CHARS = 800;

export function showsFindRow(paste: string): boolean {
  return paste.length >= FIND_ROW_MIN_CHARS && charCount(paste) >= FIND_ROW_MIN_CHARS;
}

export interface TextMatch {
  start: number;
  end: number;
}

const REGEX_SPECIAL = /[.*+?^${}()|[\]\\]/g;

/** The non-overlapping occurrences of the trimmed query, any letter case, left to right. */
export function pasteMatches(paste: string, query: string): TextMatch[] {
  const needle = trimText(query);
  if (needle === "" || paste === "") return [];
  const pattern = new RegExp(needle.replace(REGEX_SPECIAL, "\\$&"), "giu");
  const matches: TextMatch[] = [];
  for (const m of paste.matchAll(pattern)) matches.push({ start: m.index, end: m.index + m[0].length });
  return matches;
}

/** The match to go to from `current` (-1: none), one step forward or back, wrapping around. */
export function stepMatch(current: number, count: number, direction: 1 | -1): number {
  if (count === 0) return -1;
  if (current < 0 || current >= count) return direction > 0 ? 0 : count - 1;
  return (current + direction + count) % count;
}

// ---- screenshot reads --------------------------------------------------------------------------

const WEAK_NOTE = /weak_ocr|no text|empty|unavailable|failed/i;
// Notes that say what went wrong, preferred over the ones that only name the engine or language.
const PROBLEM_NOTE = /weak|no text|empty|unavailable|fail|missing|invalid|too large|required|rejected|cannot|could not|not found|not valid|error/i;

/** A read that gave nothing to fill from. */
export function isUnreadable(result: PlatformOcrResult): boolean {
  return result.provider === "unavailable" || isBlank(result.text);
}

/** A read to distrust: its notes say so, or it found (almost) nothing. */
export function isWeakRead(result: PlatformOcrResult): boolean {
  if (result.confidence_notes.some((note) => WEAK_NOTE.test(note))) return true;
  const trimmed = trimText(result.text);
  if (trimmed === "") return true;
  const lines = trimmed.split("\n").filter((line) => !isBlank(line));
  return charCount(result.text) < 24 && lines.length <= 1;
}

/** Why a read failed, in two notes at most: the ones that say what went wrong come first. */
export function failureSummary(notes: readonly string[]): string {
  const given = notes.map((note) => trimText(note)).filter((note) => note !== "");
  const problems = given.filter((note) => PROBLEM_NOTE.test(note));
  const shown = (problems.length > 0 ? problems : given).slice(0, 2);
  return shown.length > 0 ? shown.join(" · ") : text("inbox.ocrNoNotes");
}

/** OCR notes as the parser gets them: the non-empty ones (an empty list when none). */
export function ocrNotesOf(result: PlatformOcrResult): string[] {
  return (result.confidence_notes ?? []).filter((note) => typeof note === "string" && !isBlank(note));
}

// ---- images pasted or dropped ------------------------------------------------------------------

interface FileLike {
  type: string;
  name: string;
}

interface ItemLike<F> {
  kind: string;
  type: string;
  getAsFile(): F | null;
}

const isImageType = (type: string) => type.toLowerCase().startsWith("image/");

/**
 * The image of a paste or drop: the first file with an image type or an image file name, else
 * the first file item with an image type; null when there is none.
 */
export function chooseImage<F extends FileLike>(files: readonly F[], items: readonly ItemLike<F>[]): F | null {
  const file = files.find((f) => isImageType(f.type) || isImageFileName(f.name));
  if (file) return file;
  for (const item of items) {
    if (item.kind === "file" && isImageType(item.type)) {
      const got = item.getAsFile();
      if (got) return got;
    }
  }
  return null;
}

const CHUNK_BYTES = 32_768;

/** Standard Base64 of the bytes (no "data:" prefix), converted 32 KiB at a time. */
export function bytesToBase64(bytes: Uint8Array): string {
  let binary = "";
  for (let at = 0; at < bytes.length; at += CHUNK_BYTES) {
    binary += String.fromCharCode(...bytes.subarray(at, at + CHUNK_BYTES));
  }
  return btoa(binary);
}

/** The first dropped path that names an image, or null. */
export function firstImagePath(paths: readonly string[]): string | null {
  return paths.find((path) => isImageFileName(path)) ?? null;
}
