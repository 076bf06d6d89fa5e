// What the Documents screen shows and enables, from plain values: the screen's state as the
// hook keeps it, and the system the page runs on.
import { fieldsFromRead, isSearchableSubject, type FindPlan, type IntakeItem, type NextAction, type PipelineRead } from "../../engine";
import { isBlank, trimText } from "../../lib/text";
import {
  deviceWord,
  isLinuxPlatform,
  isMacOrWindows,
  isMacPlatform,
  isWindowsPlatform,
  platformLabel,
  type PlatformTexts,
} from "../../lib/device";
import { text } from "../../texts";
import { isSameSubject, type ActiveSubject, type AlreadyMessage } from "../../workflow/activeSubject";
import type { AssistiveFindRecord } from "../../workflow/assistiveFind";
import { blankNoteTemplate, composeNote, mergeNoteFields, noteFieldsReady, noteTextReady, parseNote } from "../../workflow/savedNote";
import { NO_MARKS, marksOfShown, pasteMatches, showsFindRow, type FieldMarks, type FillOutcome } from "./capture";
import { EMPTY_FIELDS, FIELD_KEYS, PASTE_KEY, defaultRead, isImageLike, isTextLike, type FieldKey, type WorkFields } from "./documents";

/** What was written into the working fields since the document shown was opened. */
export interface SinceOpen {
  /** The fields typed, or filled from the note, since. */
  written: readonly FieldKey[];
  /** A paste or screenshot filled the fields since. */
  filled: boolean;
}

export const NOTHING_SINCE_OPEN: SinceOpen = { written: [], filled: false };

/** The working panel's state: what is open, the fields and what the last fill said about them. */
export interface WorkState {
  /** A document's sha256, the pasted text (PASTE_KEY), or nothing. */
  selection: string | null;
  fields: WorkFields;
  marks: FieldMarks;
  fillHint: string;
  /** The message shown inside the working area (or under the note when no document is open). */
  inline: string;
  duplicate: AlreadyMessage | null;
  read: PipelineRead | null;
  /** The one-generation-back text remembered from the last fill or save. */
  parentsBack: string;
  needsCheck: boolean;
  checked: boolean;
  parserNotes: string[];
  sinceOpen: SinceOpen;
}

export const EMPTY_WORK: WorkState = {
  selection: null,
  fields: EMPTY_FIELDS,
  marks: NO_MARKS,
  fillHint: "",
  inline: "",
  duplicate: null,
  read: null,
  parentsBack: "",
  needsCheck: false,
  checked: false,
  parserNotes: [],
  sinceOpen: NOTHING_SINCE_OPEN,
};

/** The intake listing: none asked for (no project), out, failed (its reason is on the error line), or listed. */
export type ListRead = { state: "idle" } | { state: "loading" } | { state: "failed" } | { state: "listed" };

export interface InboxState {
  projectId: string;
  items: readonly IntakeItem[];
  listRead: ListRead;
  listing: boolean;
  saving: boolean;
  /** One of the screen's actions runs: the others wait for it. */
  held: boolean;
  /** The document whose practice read runs, or null. */
  practiceSha: string | null;
  vaultFolder: string;
  /** The custom vault folder as stored when the screen was made ("" for the default one). */
  customFolder: string;
  note: string;
  work: WorkState;
  nextAction: NextAction | null;
  subject: ActiveSubject | null;
  assistive: AssistiveFindRecord | null;
  paste: { text: string; status: string; query: string; match: number };
  ocr: { busy: boolean; status: string; highlight: boolean };
  dropHighlight: boolean;
  /** The documents that have saved fields (the document-read cache). */
  cached: ReadonlySet<string>;
  platform: PlatformTexts;
}

export type OcrPlatform = "mac" | "windows" | "linux" | "none";

export function ocrPlatform(platform: PlatformTexts): OcrPlatform {
  if (isMacPlatform(platform)) return "mac";
  if (isWindowsPlatform(platform)) return "windows";
  if (isLinuxPlatform(platform)) return "linux";
  return "none";
}

/** Screenshot reading is offered on macOS, Windows and Linux. */
export function ocrOffered(platform: PlatformTexts): boolean {
  return isMacOrWindows(platform) || isLinuxPlatform(platform);
}

const OCR_HINTS: Record<OcrPlatform, string> = {
  mac: "inbox.ocrHintMac",
  windows: "inbox.ocrHintWindows",
  linux: "inbox.ocrHintLinux",
  none: "inbox.ocrHintNone",
};

const OCR_TROUBLE = /weak|failed|could not|unavailable|not available|mac-only/i;
const URL_SHOWN_CHARS = 96;
const PARSER_NOTES_SHOWN = 6;
const HINTS_SHOWN = 8;

/** The pasted text is selected, or a document that is in the list. */
export function workOpen(selection: string | null, items: readonly IntakeItem[]): boolean {
  return selection === PASTE_KEY || (selection !== null && items.some((item) => item.sha256 === selection));
}

function cutUrl(url: string): string {
  const chars = [...url];
  return chars.length > URL_SHOWN_CHARS ? `${chars.slice(0, URL_SHOWN_CHARS).join("")}…` : url;
}

function matchCount(count: number): string {
  return count === 1 ? text("inbox.oneMatch") : text("inbox.matches", { count });
}

export interface FileRow {
  key: string;
  item: IntakeItem;
  status: string;
  openDisabled: boolean;
}

function buildFileRows(items: readonly IntakeItem[], cached: ReadonlySet<string>, busy: boolean): FileRow[] {
  return items.map((item) => ({
    key: item.sha256 || item.filename,
    item,
    status: text(cached.has(item.sha256) ? "inbox.fieldsSaved" : "inbox.notTypedYet"),
    openDisabled: busy,
  }));
}

// The file table's rows are made again only when the list, the saved fields or the busy flag
// change, and keep their identity otherwise: a listing can hold thousands of documents.
let lastRows: { items: readonly IntakeItem[]; cached: ReadonlySet<string>; busy: boolean; rows: FileRow[] } | null = null;

function fileRows(items: readonly IntakeItem[], cached: ReadonlySet<string>, busy: boolean): FileRow[] {
  if (lastRows === null || lastRows.items !== items || lastRows.cached !== cached || lastRows.busy !== busy) {
    lastRows = { items, cached, busy, rows: buildFileRows(items, cached, busy) };
  }
  return lastRows.rows;
}

/**
 * The file table's heading and what it says instead of rows: a listing that is out or failed
 * claims no count and no empty list. Rows already listed stay while the list is read again.
 */
function filesTable(
  count: number,
  read: ListRead,
): { filesHeading: string; filesNote: { text: string; error: boolean } | null; filesRefreshing?: boolean } {
  if (count > 0) return { filesHeading: text("inbox.filesTitle", { count }), filesNote: null, filesRefreshing: read.state === "loading" };
  if (read.state === "loading") return { filesHeading: text("inbox.filesTitleUnknown"), filesNote: { text: text("inbox.filesLoading"), error: false } };
  // The reason is on the screen's error line: a failure is shown once.
  if (read.state === "failed") {
    return { filesHeading: text("inbox.filesTitleUnknown"), filesNote: { text: text("inbox.filesFailed"), error: true } };
  }
  return { filesHeading: text("inbox.filesTitle", { count }), filesNote: { text: text("inbox.filesEmpty"), error: false } };
}

export function inboxView(s: InboxState) {
  const hasProject = s.projectId !== "";
  // A save holds the screen's actions as any of them does.
  const held = s.held || s.saving;
  const busy = held || s.listing || s.practiceSha !== null;
  const offered = ocrOffered(s.platform);
  const label = platformLabel(s.platform);
  const { work } = s;
  const selected = work.selection !== null && work.selection !== PASTE_KEY ? (s.items.find((item) => item.sha256 === work.selection) ?? null) : null;
  const isPaste = work.selection === PASTE_KEY;
  const open = isPaste || selected !== null;
  const practiceHere = selected !== null && s.practiceSha === selected.sha256;
  const unchecked = work.needsCheck && !work.checked;
  const read = work.read;
  const weakRead = read === null || read.ocrWeak;

  const sameSubject = hasProject && isSameSubject(s.subject, work.fields.name, work.fields.year, work.fields.town);
  const addControl: "add" | "queued" | "onTree" =
    sameSubject && s.subject?.status === "pending_approve" ? "queued" : sameSubject && s.subject?.status === "on_tree" ? "onTree" : "add";

  const showFind = showsFindRow(s.paste.text);
  const matches = showFind ? pasteMatches(s.paste.text, s.paste.query) : [];

  const assistive = s.assistive !== null && s.assistive.projectId === s.projectId ? s.assistive : null;

  return {
    busy,
    pickerDisabled: busy,
    folderHint: s.customFolder !== "" ? text("inbox.customFolder", { folder: s.customFolder }) : text("inbox.savedPrivately", { device: deviceWord(s.platform) }),

    assistive: assistive && {
      label: trimText(assistive.label) === "" ? text("inbox.assistiveDefaultLabel") : trimText(assistive.label),
      url: cutUrl(assistive.url),
      button: offered ? ("ocr" as const) : ("paste" as const),
      buttonDisabled: offered && (!hasProject || s.ocr.busy),
      noOcrHint: !offered,
    },

    nextAction: s.nextAction && {
      title: text("inbox.nextTitle", { title: s.nextAction.title }),
      years:
        text("inbox.nextYears", { years: s.nextAction.yearsWindow }) +
        (s.nextAction.certificateTypes[0] ? text("inbox.nextStartWith", { certificate: s.nextAction.certificateTypes[0] }) : ""),
      why: s.nextAction.why,
      openFindDisabled: !hasProject,
    },

    note: {
      boxDisabled: !hasProject || s.saving,
      saveDisabled: held,
      saveAndFindDisabled: held || !noteTextReady(s.note),
      // The inline message stands under the note while no document is open.
      inline: open ? "" : work.inline,
    },

    importDisabled: busy,
    dropHint:
      text("inbox.dropHintStart") +
      (offered ? text("inbox.dropHintOcr") + (label !== "" ? text("inbox.dropHintOcrLabel", { label }) : "") + "," : ",") +
      text("inbox.dropHintEnd"),
    dropHighlight: s.dropHighlight,
    addFilesDisabled: busy,
    refreshDisabled: s.listing || !hasProject,
    ...filesTable(s.items.length, s.listRead),
    files: fileRows(s.items, s.cached, busy),

    paste: {
      hint:
        text("inbox.pasteHintStart") +
        (offered ? text("inbox.pasteHintOcr", { label: label !== "" ? label : text("inbox.pasteHintPc") }) : text("inbox.pasteHintNoOcr")),
      showFind,
      count: showFind && !isBlank(s.paste.query) ? matchCount(matches.length) : "",
      matches,
      stepDisabled: matches.length === 0,
      fillDisabled: !hasProject || s.saving || isBlank(s.paste.text),
      clearDisabled: s.paste.text === "",
    },

    ocr: {
      offered,
      title: label !== "" ? text("inbox.ocrTitleLabel", { label }) : text("inbox.ocrTitle"),
      hint: text(OCR_HINTS[offered ? ocrPlatform(s.platform) : "none"]),
      boxFocusable: offered && hasProject,
      boxText: !offered ? text("inbox.ocrBoxUnavailable") : s.ocr.busy ? text("inbox.ocrBoxReading") : text("inbox.ocrBoxReady"),
      highlight: s.ocr.highlight,
      chooseDisabled: !offered || s.ocr.busy,
      chooseTitle: text(offered ? "inbox.chooseScreenshotTitle" : "inbox.chooseScreenshotOff"),
      chooseReason: offered ? null : text("inbox.chooseScreenshotOff"),
      status:
        s.ocr.status !== ""
          ? { text: s.ocr.status, error: OCR_TROUBLE.test(s.ocr.status) }
          : { text: text(offered ? "inbox.ocrReady" : "inbox.ocrUnavailableLine"), error: !offered },
    },

    work: open
      ? {
          isPaste,
          document: selected,
          documentKind: selected === null ? null : isTextLike(selected) ? ("text" as const) : isImageLike(selected) ? ("image" as const) : ("doc" as const),
          fillHint: work.fillHint,
          fillHintIsError: unchecked,
          parserNotes: isPaste
            ? work.parserNotes.filter((note) => !note.startsWith("TENTATIVE")).slice(0, PARSER_NOTES_SHOWN).join(" · ")
            : "",
          showCheck: work.needsCheck,
          checked: work.checked,
          practiceRunning: practiceHere,
          inline: work.inline,
          showWeakHint: selected !== null && weakRead && !noteFieldsReady(work.fields) && !practiceHere,
          practiceHints: read !== null && !read.ocrWeak && read.entities.length > 0 ? read.entities.slice(0, HINTS_SHOWN).map((e) => e.span).join(" · ") : "",
          showReveal: selected !== null,
          revealDisabled: s.saving || s.vaultFolder === "",
          showPractice: selected !== null && isImageLike(selected),
          practiceDisabled: busy,
          inputsDisabled: s.saving || practiceHere,
          fields: work.fields,
          duplicate: work.duplicate,
          saveFindDisabled: held || !hasProject || unchecked,
          addControl,
          addDisabled: held || !hasProject || work.duplicate !== null || unchecked,
          // The duplicate notice's "add anyway" and the links to Approve.
          duplicateDisabled: held,
          saveOnlyDisabled: held || !hasProject,
          showSearchBack: work.parentsBack !== "",
          searchBackDisabled: held,
          closeDisabled: s.saving,
        }
      : null,
  };
}

export type InboxView = ReturnType<typeof inboxView>;

// ---- the list, the note and the next step ------------------------------------------------------

export function listedStatus(count: number): string {
  return count === 0 ? text("inbox.inboxEmpty") : text("inbox.itemCount", { count });
}

/** The status line once the saved note was reloaded while the screen was hidden. */
export function reloadedStatus(shown: string): string {
  return shown.includes("item") ? shown + text("inbox.reloadedSuffix") : text("inbox.reloaded");
}

/** Whether a save of the working fields puts the note it saved into the note box. */
export function noteTakesSaved(box: string, edited: boolean): boolean {
  return !edited || isBlank(box) || box === blankNoteTemplate || !noteTextReady(box);
}

/** The next step of the find plan: the last real subject's, or the plan's own; none without one. */
export function nextActionOf(plan: FindPlan): NextAction | null {
  const last = plan.subjects.filter(isSearchableSubject).at(-1);
  return last === undefined ? null : (last.nextAction ?? plan.nextAction);
}

// ---- the document work -------------------------------------------------------------------------

const changed = (a: WorkFields, b: WorkFields, keys: readonly FieldKey[]) => keys.some((key) => trimText(a[key]) !== trimText(b[key]));
const NAME_TOWN_YEAR: readonly FieldKey[] = ["name", "town", "year"];

/** A document opened: selected, its read as cached, and what is shown now counts as an earlier fill's. */
export function openedWork(work: WorkState, sha256: string, cachedRead: PipelineRead | null): WorkState {
  return { ...work, selection: sha256, inline: "", fillHint: "", marks: marksOfShown(work.fields), read: cachedRead, sinceOpen: NOTHING_SINCE_OPEN };
}

export interface OpenedFields {
  fields: WorkFields;
  hint: string;
}

/**
 * The fields a document opens with: those saved for it, then what its own text says (a text
 * file), then the saved note when it names someone; per field the first that has a value. The
 * hint says where new values came from.
 */
export function openedFields(cached: WorkFields | null, fileText: string | null, note: string): OpenedFields {
  let fields = cached ?? EMPTY_FIELDS;
  let hint = "";
  if (fileText !== null) {
    const merged = mergeNoteFields(fields, parseNote(fileText));
    if (noteFieldsReady(merged) && (isBlank(cached?.name) || changed(fields, merged, NAME_TOWN_YEAR))) hint = text("inbox.filledFromFile");
    fields = merged;
  }
  const parsed = parseNote(note);
  if (noteFieldsReady(parsed) || !isBlank(parsed.name)) {
    const merged = mergeNoteFields(fields, parsed);
    if (hint === "" && changed(fields, merged, [...NAME_TOWN_YEAR, "parents"])) hint = text("inbox.filledFromNote");
    fields = merged;
  }
  return { fields, hint };
}

/**
 * The opened document's fields shown where nothing was written since the open began; what was
 * typed or filled meanwhile stays. Its hint stands only when no fill and no typed name, town or
 * year came first.
 */
export function showOpened(work: WorkState, opened: OpenedFields): WorkState {
  const { written, filled } = work.sinceOpen;
  const fields = { ...work.fields };
  const marks = { ...work.marks };
  for (const key of FIELD_KEYS) {
    if (written.includes(key)) continue;
    fields[key] = opened.fields[key];
    marks[key] = false;
  }
  const ownHint = !filled && !NAME_TOWN_YEAR.some((key) => written.includes(key));
  return { ...work, fields, marks, fillHint: ownHint ? opened.hint : work.fillHint };
}

const withWritten = (since: SinceOpen, keys: readonly FieldKey[], filled = since.filled): SinceOpen => ({
  written: [...since.written, ...keys.filter((key) => !since.written.includes(key))],
  filled,
});

/** A field typed by the user. The year keeps only digits, four at most. */
export function editedWork(work: WorkState, key: FieldKey, typed: string): WorkState {
  const value = key === "year" ? typed.replace(/\D/g, "").slice(0, 4) : typed;
  return {
    ...work,
    fields: { ...work.fields, [key]: value },
    marks: work.marks[key] ? { ...work.marks, [key]: false } : work.marks,
    sinceOpen: withWritten(work.sinceOpen, [key]),
    ...(NAME_TOWN_YEAR.includes(key) ? { fillHint: "", duplicate: null } : {}),
  };
}

/**
 * "Fill from note above": the note merged in after the fields (typed values first); null when the
 * note has no name, town or year. What it fills counts as written for a document still opening.
 */
export function filledFromNote(work: WorkState, note: string): WorkState | null {
  const parsed = parseNote(note);
  if (isBlank(parsed.name) && isBlank(parsed.town) && isBlank(parsed.year)) return null;
  const fields = mergeNoteFields(work.fields, parsed);
  const keys = FIELD_KEYS.filter((key) => changed(work.fields, fields, [key]));
  return { ...work, fields, inline: "", fillHint: text("inbox.filledFromNote"), sinceOpen: withWritten(work.sinceOpen, keys) };
}

/** A fill from pasted or recognised text shown: a document open stays selected, else the paste is. */
export function filledWork(work: WorkState, outcome: Extract<FillOutcome, { ok: true }>, items: readonly IntakeItem[]): WorkState {
  const documentOpen = work.selection !== PASTE_KEY && workOpen(work.selection, items);
  return {
    ...work,
    selection: documentOpen ? work.selection : PASTE_KEY,
    fields: outcome.fields,
    marks: outcome.marks,
    parentsBack: outcome.parents ?? work.parentsBack,
    parserNotes: outcome.parserNotes,
    needsCheck: outcome.needsCheck,
    checked: false,
    fillHint: outcome.fillHint,
    inline: "",
    sinceOpen: withWritten(
      work.sinceOpen,
      FIELD_KEYS.filter((key) => outcome.wrote[key]),
      true,
    ),
  };
}

/** "Close": nothing open, and what the last fill said about the fields is gone. */
export function closedWork(work: WorkState): WorkState {
  return { ...work, selection: null, read: null, inline: "", fillHint: "", needsCheck: false, checked: false, parserNotes: [] };
}

// ---- the practice read -------------------------------------------------------------------------

const TOO_OLD_FOR_SHA = /unrecognized arguments:\s*--sha/i;

/** The read of the document among a practice run's reads: its own, else the first, else none. */
export function practiceReadOf(reads: readonly PipelineRead[], sha256: string): PipelineRead {
  return reads.find((read) => read.sourceSha256 === sha256) ?? reads[0] ?? defaultRead(sha256);
}

/** What a refused practice run says: a kit too old to read a file by id says so. */
export function practiceRefusal(shown: string): string {
  return TOO_OLD_FOR_SHA.test(shown) ? text("inbox.kitTooOld") : shown;
}

/**
 * The fields after a practice read: its suggestions (with the parents saved for the document)
 * first, then the fields shown, then the note. `fromNote` when the name came from the note
 * because the read had none.
 */
export function practiceFields(read: PipelineRead, savedParents: string, shown: WorkFields, note: string): { fields: WorkFields; fromNote: boolean } {
  const suggested = fieldsFromRead(read);
  const parsed = parseNote(note);
  const fields = mergeNoteFields(mergeNoteFields({ ...suggested, parents: savedParents }, shown), parsed);
  return { fields, fromNote: isBlank(suggested.name) && fields.name !== "" && fields.name === trimText(parsed.name) };
}

export function practiceStatus(read: PipelineRead, fields: WorkFields): string {
  if (!read.ocrWeak) return text("inbox.practiceHintsPulled");
  return text(noteFieldsReady(fields) ? "inbox.practiceWeakReady" : "inbox.practiceWeakNotReady");
}

// ---- saving the fields -------------------------------------------------------------------------

/** Why the working fields cannot be saved (the text key), or null. */
export function saveProblem(projectId: string, work: WorkState, thenFind: boolean): string | null {
  if (projectId === "") return "inbox.selectProjectFirst";
  if (isBlank(work.fields.name)) return "inbox.enterName";
  if (isBlank(work.fields.town) && isBlank(work.fields.year)) return "inbox.addTownOrYear";
  if (thenFind && work.needsCheck && !work.checked) return "inbox.tickBeforeFind";
  return null;
}

/** Why the person cannot be sent to Approve (the text key), or null. */
export function addPersonProblem(projectId: string, work: WorkState): string | null {
  if (projectId === "" || isBlank(work.fields.name)) return "inbox.enterNameForApprove";
  if (work.needsCheck && !work.checked) return "inbox.tickBeforeAdd";
  return saveProblem(projectId, work, false);
}

/** The person proposed from the fields: their notes carry the one-generation-back text first. */
export function proposedPerson(fields: WorkFields, force: boolean) {
  const parts = [isBlank(fields.parents) ? "" : text("inbox.personNotesParents", { parents: trimText(fields.parents) }), trimText(fields.notes)];
  return { name: fields.name, place: fields.town, birthYear: fields.year, notes: parts.filter((part) => part !== "").join("; "), force };
}

/** The note that searches one generation back: the first person named there, in the same town. */
export function searchBackNote(parentsBack: string, fields: WorkFields): string {
  const before = trimText(parentsBack.split(/[&,]/)[0] ?? "");
  const name = trimText(fields.name);
  return composeNote({
    name: before === "" ? parentsBack : before,
    town: fields.town,
    year: "",
    notes: text("inbox.relatedTo", { name: name === "" ? text("inbox.previousPerson") : name, text: parentsBack }),
  });
}

/** What the status line adds for files added through links: each link's name and the real file. */
export function linkedNote(links: readonly { given: string; real: string }[]): string {
  return links.map(({ given, real }) => text("inbox.linkedFile", { name: given.split(/[\\/]/).at(-1) || given, real })).join("");
}
