// The capture panels' state and actions: the text pasted from a website and the search inside
// it, the screenshot read on this computer, and the link opened from Find. They fill the working
// fields that useInbox keeps.
import { useRef, useState, type ClipboardEvent, type DragEvent, type Dispatch, type RefObject, type SetStateAction } from "react";
import { failureText, pickFiles, platformOcr } from "../../bridge/shellClient";
import type { IntakeItem } from "../../engine";
import { text } from "../../texts";
import { clearAssistiveFind, loadAssistiveFind, type AssistiveFindRecord } from "../../workflow/assistiveFind";
import {
  bytesToBase64,
  chooseImage,
  failureSummary,
  fillFromText,
  isUnreadable,
  isWeakRead,
  ocrNotesOf,
  pasteMatches,
  showsFindRow,
  stepMatch,
  type FieldMarks,
  type FillOutcome,
  type OcrInput,
} from "./capture";
import { PASTE_KEY } from "./documents";
import type { WorkState } from "./model";
import type { ScrollMark } from "./useWorkScroll";

/** What the capture panels share with the rest of the screen. */
export interface CaptureHost {
  projectRef: RefObject<string>;
  workRef: RefObject<WorkState>;
  itemsRef: RefObject<readonly IntakeItem[]>;
  setWork: Dispatch<SetStateAction<WorkState>>;
  /** Taken when a read begins; handed to scrollToWork when it ends. */
  scrollMark: () => ScrollMark;
  scrollToWork: (since?: ScrollMark) => void;
  offered: boolean;
  /** Told after a fill, with the fields it wrote. */
  onFilled: (written: FieldMarks) => void;
}

const SCREENSHOT_EXTENSIONS = ["png", "jpg", "jpeg", "webp", "gif", "tif", "tiff", "bmp"];

function isCancel(err: unknown): boolean {
  const message = failureText(err);
  return message === "cancelled" || message.toLowerCase().includes("cancel");
}

export function useCapture(host: CaptureHost) {
  const { projectRef, workRef, itemsRef, setWork, scrollMark, scrollToWork, offered, onFilled } = host;
  const [pasteText, setPasteText] = useState("");
  const [pasteStatus, setPasteStatus] = useState("");
  const [query, setQueryState] = useState("");
  const [match, setMatch] = useState(-1);
  const [ocrBusy, setOcrBusy] = useState(false);
  const [ocrStatus, setOcrStatus] = useState("");
  const [ocrHighlight, setOcrHighlight] = useState(false);
  const [assistive, setAssistive] = useState<AssistiveFindRecord | null>(null);
  const ocrRun = useRef(0);
  const pasteBoxRef = useRef<HTMLTextAreaElement>(null);
  const ocrBoxRef = useRef<HTMLDivElement>(null);

  const changePaste = (value: string) => {
    setPasteText(value);
    setPasteStatus("");
    setMatch(-1);
  };

  const clearPaste = () => {
    setPasteText("");
    setPasteStatus("");
    setQueryState("");
    setMatch(-1);
  };

  const setQuery = (value: string) => {
    setQueryState(value);
    setMatch(-1);
  };

  /** Fills the working fields from pasted or recognised text (a read passes the mark it began with). */
  const fill = (source: string, ocr: OcrInput | null, since?: ScrollMark): FillOutcome => {
    const project = projectRef.current;
    const work = workRef.current;
    const pending = project === "" ? null : loadAssistiveFind(project);
    const outcome = fillFromText({
      text: source,
      ocr,
      fields: work.fields,
      marks: work.marks,
      unchecked: work.needsCheck && !work.checked,
      assistive: pending,
    });
    setPasteStatus(outcome.pasteStatus);
    if (!outcome.ok) {
      setWork((w) => ({ ...w, inline: outcome.inline }));
      return outcome;
    }
    if (outcome.assistiveUsed) {
      clearAssistiveFind();
      setAssistive(null);
    }
    const documentOpen = work.selection !== null && work.selection !== PASTE_KEY && itemsRef.current.some((i) => i.sha256 === work.selection);
    setWork((w) => ({
      ...w,
      selection: documentOpen ? w.selection : PASTE_KEY,
      fields: outcome.fields,
      marks: outcome.marks,
      parentsBack: outcome.parents ?? w.parentsBack,
      parserNotes: outcome.parserNotes,
      needsCheck: outcome.needsCheck,
      checked: false,
      fillHint: outcome.fillHint,
      inline: "",
    }));
    onFilled(outcome.wrote);
    scrollToWork(since);
    return outcome;
  };

  const fillFromPaste = () => {
    fill(pasteText, null);
  };

  // ---- search in the paste ---------------------------------------------------------------------

  const goToMatch = (direction: 1 | -1) => {
    const matches = showsFindRow(pasteText) ? pasteMatches(pasteText, query) : [];
    const next = stepMatch(match, matches.length, direction);
    const found = matches[next];
    if (!found) return;
    setMatch(next);
    const box = pasteBoxRef.current;
    if (!box) return;
    box.focus();
    box.setSelectionRange(found.start, found.end);
  };

  // ---- screenshot reads ------------------------------------------------------------------------

  /** Whether a screenshot can be read now; if not, the OCR status says why. */
  const canRead = () => {
    if (!offered) setOcrStatus(text("inbox.ocrNotOffered"));
    else if (projectRef.current === "") setOcrStatus(text("inbox.ocrNoProject"));
    else return true;
    return false;
  };

  const readScreenshot = async (image: { imagePath?: string; imageBase64?: string }) => {
    if (!canRead()) return;
    const project = projectRef.current;
    const run = ++ocrRun.current;
    const mark = scrollMark();
    const current = () => run === ocrRun.current && project === projectRef.current;
    setOcrBusy(true);
    setOcrStatus("");
    setWork((w) => ({ ...w, inline: "" }));
    try {
      const result = await platformOcr(image);
      if (!current()) return;
      if (isUnreadable(result)) {
        setOcrStatus(text("inbox.ocrCouldNotRead", { summary: failureSummary(ocrNotesOf(result)) }));
        return;
      }
      const weak = isWeakRead(result);
      setPasteText(result.text);
      setMatch(-1);
      const outcome = fill(result.text, { weak, notes: ocrNotesOf(result) }, mark);
      // A read that fills nothing says so, with no success line after it.
      setOcrStatus(outcome.ok ? text(weak ? "inbox.ocrWeak" : "inbox.ocrDone") : outcome.pasteStatus);
    } catch (err) {
      if (!current()) return;
      const message = failureText(err);
      setOcrStatus(text("inbox.ocrFailed", { message }));
      setWork((w) => ({ ...w, inline: text("inbox.ocrFailedInline", { message }) }));
    } finally {
      if (run === ocrRun.current) setOcrBusy(false);
    }
  };

  const readImageFile = async (file: Blob) => {
    let imageBase64: string;
    try {
      imageBase64 = bytesToBase64(new Uint8Array(await file.arrayBuffer()));
    } catch (err) {
      setOcrStatus(text("inbox.imageUnreadable", { message: failureText(err) }));
      return;
    }
    await readScreenshot({ imageBase64 });
  };

  const chooseScreenshot = async () => {
    if (!canRead()) return;
    let paths: string[];
    try {
      paths = await pickFiles({
        title: text("inbox.screenshotPickerTitle"),
        filters: [{ name: text("inbox.imagesFilter"), extensions: SCREENSHOT_EXTENSIONS }],
      });
    } catch (err) {
      if (!isCancel(err)) setOcrStatus(text("inbox.pickerFailed", { message: failureText(err) }));
      return;
    }
    const path = paths[0];
    if (path === undefined) return;
    await readScreenshot({ imagePath: path });
  };

  const imageOf = (data: DataTransfer | null) => (data ? chooseImage([...data.files], [...data.items]) : null);

  const onOcrPaste = (e: ClipboardEvent<HTMLElement>) => {
    const image = imageOf(e.clipboardData);
    if (!image) return;
    e.preventDefault();
    void readImageFile(image);
  };

  const carriesFiles = (e: DragEvent<HTMLElement>) => [...e.dataTransfer.types].includes("Files");

  const onOcrDragOver = (e: DragEvent<HTMLElement>) => {
    if (!carriesFiles(e)) return;
    e.preventDefault();
    setOcrHighlight(true);
  };

  const onOcrDragLeave = () => setOcrHighlight(false);

  const onOcrDrop = (e: DragEvent<HTMLElement>) => {
    setOcrHighlight(false);
    const image = imageOf(e.dataTransfer);
    if (!image) return;
    e.preventDefault();
    void readImageFile(image);
  };

  // ---- the link opened from Find ---------------------------------------------------------------

  const loadAssistive = (project: string) => setAssistive(project === "" ? null : loadAssistiveFind(project));

  const dismissAssistive = () => {
    clearAssistiveFind();
    setAssistive(null);
  };

  const focusBox = (box: HTMLElement | null) => {
    if (!box) return;
    box.scrollIntoView({ behavior: "smooth", block: "center" });
    box.focus({ preventScroll: true });
  };

  return {
    state: {
      paste: { text: pasteText, status: pasteStatus, query, match },
      ocr: { busy: ocrBusy, status: ocrStatus, highlight: ocrHighlight },
      assistive,
    },
    refs: { pasteBoxRef, ocrBoxRef },
    /** Resets what belongs to the project left (the pending link is loaded again for the next). */
    forgetProject: () => setAssistive(null),
    loadAssistive,
    setOcrHighlight,
    readScreenshot,
    actions: {
      changePaste,
      clearPaste,
      fillFromPaste,
      setQuery,
      nextMatch: () => goToMatch(1),
      prevMatch: () => goToMatch(-1),
      chooseScreenshot: () => void chooseScreenshot(),
      onOcrPaste,
      onOcrDragOver,
      onOcrDragLeave,
      onOcrDrop,
      dismissAssistive,
      focusOcrBox: () => focusBox(ocrBoxRef.current),
      focusPasteBox: () => focusBox(pasteBoxRef.current),
    },
  };
}

export type CaptureApi = ReturnType<typeof useCapture>;
