// The saved note: what the user knows about the person they look for, kept in the project's
// intake as a short text of labelled lines ("Subject: ", "Birth: ", "Place: ", "Notes: ").
// Home writes it from its fields; Documents edits it as text; both read it back from here.
import { isObj } from "../engine/fields";
import { intakeAdd, intakeReadLatest, unwrapRaw } from "../engine";
import { failureText, stageTextNote, type RunOptions } from "../bridge/shellClient";
import { isBlank, trimText } from "../lib/text";
import { text } from "../texts";
import { bumpFindGeneration } from "./autoFind";

export interface NoteFields {
  name: string;
  town: string;
  year: string;
  notes: string;
  /** The "one generation back" text. */
  parents?: string;
}

export type SaveNoteResult = { ok: true } | { ok: false; error: string };

export interface SavedNote {
  text: string;
  filename?: string;
}

/** The file name every saved note is staged under. */
export const NOTE_FILENAME = "what-i-know.txt";

/** The empty labelled note: the starting text of the Documents note box. */
export const blankNoteTemplate = text("workflow.blankNoteTemplate");

/** A labelled note about a public figure born in Italy, for trying the kit out. */
export const practiceExampleNote = text("workflow.practiceExampleNote");

const PARENTS_PREFIX = "One generation back: ";

/** The note's text: one labelled line per field that has a value, ending with a line feed. */
export function composeNote(fields: NoteFields): string {
  const name = trimText(fields.name);
  const year = trimText(fields.year);
  const town = trimText(fields.town);
  const parents = trimText(fields.parents ?? "");
  const notes = trimText(fields.notes);
  const lines = [`Subject: ${name}`];
  if (year !== "") lines.push(`Birth: ${year}`);
  if (town !== "") lines.push(`Place: ${town}`);
  const parts = [...(parents !== "" ? [PARENTS_PREFIX + parents] : []), ...(notes !== "" ? [notes] : [])];
  if (parts.length > 0) lines.push(`Notes: ${parts.join("; ")}`);
  return lines.join("\n") + "\n";
}

const LABELLED_LINE = /^(subject|birth|place|notes|research note|parents|one generation back)\s*:\s*(.*)$/is;
const PARENTS_VALUE = /^(?:parents|one generation back)\s*:(.*)$/is;
const YEAR_IN_TEXT = /\b(?:18|19|20)\d{2}\b/;
const FOUR_DIGITS = /^\d{4}$/;

/** Reads a note back into fields. Unlabelled lines and other notes become `notes`. */
export function parseNote(note: string): Required<NoteFields> {
  const fields: Required<NoteFields> = { name: "", town: "", year: "", notes: "", parents: "" };
  // A byte-order mark is not white space, but a text file saved by some editors starts with one.
  const body = note.startsWith("\uFEFF") ? note.slice(1) : note;
  const taken = { name: false, town: false, parents: false };
  const noteLines: string[] = [];

  for (const raw of body.split(/\r\n|\r|\n/)) {
    const line = trimText(raw);
    if (line === "") continue;
    const match = LABELLED_LINE.exec(line);
    if (!match) {
      noteLines.push(line);
      continue;
    }
    const label = (match[1] ?? "").toLowerCase();
    const value = trimText(match[2] ?? "");
    switch (label) {
      case "subject":
        if (!taken.name) {
          taken.name = true;
          fields.name = value;
        }
        break;
      case "place":
        if (!taken.town) {
          taken.town = true;
          fields.town = value;
        }
        break;
      case "parents":
      case "one generation back":
        if (!taken.parents) {
          taken.parents = true;
          fields.parents = value;
        }
        break;
      case "birth":
        if (fields.year === "") {
          fields.year = YEAR_IN_TEXT.exec(value)?.[0] ?? (FOUR_DIGITS.test(value) ? value : "");
        }
        break;
      default: {
        // "Notes" and "Research note": a value may itself start with the parents label, as
        // composed notes write it: "Notes: One generation back: …; free notes".
        const parentsValue = PARENTS_VALUE.exec(value);
        if (parentsValue) {
          const rest = parentsValue[1] ?? "";
          const cut = rest.indexOf(";");
          if (fields.parents === "") {
            fields.parents = trimText(cut < 0 ? rest : rest.slice(0, cut));
            taken.parents = true;
          }
          const after = cut < 0 ? "" : trimText(rest.slice(cut + 1));
          if (after !== "") noteLines.push(after);
        } else if (value !== "") {
          noteLines.push(value);
        }
      }
    }
  }
  fields.notes = noteLines.join("\n");
  return fields;
}

/** The surname of the practice example's subject. */
export const practiceExampleSurname = parseNote(practiceExampleNote).name.split(/\s+/).at(-1) ?? "";

/** Whether a name holds the practice example's surname as a whole word (any case). */
export function mentionsPracticeSurname(name: string): boolean {
  return name.toLowerCase().split(/[^\p{L}\p{N}]+/u).includes(practiceExampleSurname.toLowerCase());
}

/** Per field the first non-blank of a and b, trimmed. */
export function mergeNoteFields(a: NoteFields, b: NoteFields): Required<NoteFields> {
  const pick = (x: string | undefined, y: string | undefined) => (isBlank(x) ? trimText(y ?? "") : trimText(x ?? ""));
  return {
    name: pick(a.name, b.name),
    town: pick(a.town, b.town),
    year: pick(a.year, b.year),
    notes: pick(a.notes, b.notes),
    parents: pick(a.parents, b.parents),
  };
}

/** Enough to search: a name, and a town or a four-digit year. */
export function noteFieldsReady(fields: NoteFields): boolean {
  return trimText(fields.name) !== "" && (trimText(fields.town) !== "" || FOUR_DIGITS.test(trimText(fields.year)));
}

export function noteTextReady(note: string): boolean {
  return noteFieldsReady(parseNote(note));
}

/**
 * Saves a note into the project's intake as a new file (earlier notes are never removed). The
 * note must be find-ready unless `requireFindReady` is exactly false. A save raises the find
 * generation, so Find's cached links become stale.
 */
export async function saveNote(
  projectId: string,
  note: string,
  options: {
    requireFindReady?: boolean;
    /** The kind of the engine request (the options a screen's `during` of workflow/runLine gives). */
    run?: RunOptions;
  } = {},
): Promise<SaveNoteResult> {
  const trimmed = trimText(note);
  if (trimmed === "") return { ok: false, error: text("workflow.noteEmpty") };
  if (options.requireFindReady !== false && !noteTextReady(trimmed)) {
    return { ok: false, error: text("workflow.noteNotReady") };
  }
  try {
    const path = await stageTextNote(trimmed, NOTE_FILENAME);
    const response = await intakeAdd(projectId, [path], options.run);
    if (!response.ok) {
      const message = response.error?.message;
      return { ok: false, error: isBlank(message) ? text("workflow.noteSaveFailed") : (message as string) };
    }
    bumpFindGeneration();
    return { ok: true };
  } catch (err) {
    return { ok: false, error: failureText(err) };
  }
}

/** The saved note in the data of an "intake.read" `latestText` answer, or null when it holds none. */
export function readLatestNote(data: unknown): SavedNote | null {
  const value = unwrapRaw(data);
  if (!isObj(value)) return null;
  const { text: noteText, filename } = value;
  if (typeof noteText !== "string" || isBlank(noteText)) return null;
  return typeof filename === "string" ? { text: noteText, filename } : { text: noteText };
}

/** The project's latest saved note, or null when there is none or it cannot be read. */
export async function loadLatestNote(projectId: string, run?: RunOptions): Promise<SavedNote | null> {
  if (isBlank(projectId)) return null;
  try {
    const response = await intakeReadLatest(projectId, run);
    return response.ok ? readLatestNote(response.data) : null;
  } catch {
    return null;
  }
}
