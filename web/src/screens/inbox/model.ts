// What the Documents screen shows and enables, from plain values: the screen's state as the
// hook keeps it, and the system the page runs on.
import type { IntakeItem, NextAction, PipelineRead } from "../../engine";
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
import { noteFieldsReady, noteTextReady } from "../../workflow/savedNote";
import { NO_MARKS, pasteMatches, showsFindRow, type FieldMarks } from "./capture";
import { EMPTY_FIELDS, PASTE_KEY, isImageLike, isTextLike, type WorkFields } from "./documents";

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
};

/** The intake listing: none asked for (no project), out, failed with its message, or listed. */
export type ListRead = { state: "idle" } | { state: "loading" } | { state: "failed"; message: string } | { state: "listed" };

export interface InboxState {
  projectId: string;
  items: readonly IntakeItem[];
  listRead: ListRead;
  listing: boolean;
  saving: boolean;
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
  if (read.state === "failed") {
    return { filesHeading: text("inbox.filesTitleUnknown"), filesNote: { text: text("inbox.filesFailed", { message: read.message }), error: true } };
  }
  return { filesHeading: text("inbox.filesTitle", { count }), filesNote: { text: text("inbox.filesEmpty"), error: false } };
}

export function inboxView(s: InboxState) {
  const hasProject = s.projectId !== "";
  const busy = s.listing || s.saving || s.practiceSha !== null;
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
      saveDisabled: s.saving,
      saveAndFindDisabled: s.saving || !noteTextReady(s.note),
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
          saveFindDisabled: s.saving || !hasProject || unchecked,
          addControl,
          addDisabled: s.saving || !hasProject || work.duplicate !== null || unchecked,
          saveOnlyDisabled: s.saving || !hasProject,
          showSearchBack: work.parentsBack !== "",
          searchBackDisabled: s.saving,
          closeDisabled: s.saving,
        }
      : null,
  };
}

export type InboxView = ReturnType<typeof inboxView>;
