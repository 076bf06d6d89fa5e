// The capture panels' state and actions: the text pasted from a website and the search inside
// it, the screenshot read on this computer, and the link opened from Find. They fill the working
// fields of the document work. A screenshot read is a run of the panels' own actions: one at a
// time, with its own busy flag and status line (the OCR status), dropped when the project changed.
import { useRef, useState, type ClipboardEvent, type DragEvent } from "react";
import { failureText, pickFiles, platformOcr } from "../../bridge/shellClient";
import type { IntakeItem } from "../../engine";
import type { ValueStore } from "../../lib/valueStore";
import { text } from "../../texts";
import { clearAssistiveFind, loadAssistiveFind, type AssistiveFindRecord } from "../../workflow/assistiveFind";
import { useScreenActions } from "../../workflow/screenActions";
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
  type FillOutcome,
  type OcrInput,
} from "./capture";
import { filledWork, type WorkState } from "./model";
import type { ScrollMark } from "./useWorkScroll";

/** What the capture panels share with the rest of the screen. */
export interface CaptureHost {
  projectId: string;
  work: ValueStore<WorkState>;
  items: readonly IntakeItem[];
  /** Taken when a read begins; handed to scrollToWork when it ends. */
  scrollMark: () => ScrollMark;
  scrollToWork: (since?: ScrollMark) => void;
  offered: boolean;
}

const SCREENSHOT_EXTENSIONS = ["png", "jpg", "jpeg", "webp", "gif", "tif", "tiff", "bmp"];

function isCancel(err: unknown): boolean {
  const message = failureText(err);
  return message === "cancelled" || message.toLowerCase().includes("cancel");
}

export function useCapture(host: CaptureHost) {
  const { projectId, work, scrollMark, scrollToWork, offered } = host;
  const [pasteText, setPasteText] = useState("");
  const [pasteStatus, setPasteStatus] = useState("");
  const [query, setQueryState] = useState("");
  const [match, setMatch] = useState(-1);
  const ocr = useScreenActions(projectId);
  const [ocrHighlight, setOcrHighlight] = useState(false);
  const [assistive, setAssistive] = useState<AssistiveFindRecord | null>(null);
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
  const fill = (project: string, source: string, input: OcrInput | null, since?: ScrollMark): FillOutcome => {
    const shown = work.get();
    const pending = project === "" ? null : loadAssistiveFind(project);
    const outcome = fillFromText({
      text: source,
      ocr: input,
      fields: shown.fields,
      marks: shown.marks,
      unchecked: shown.needsCheck && !shown.checked,
      assistive: pending,
    });
    setPasteStatus(outcome.pasteStatus);
    if (!outcome.ok) {
      work.update((w) => ({ ...w, inline: outcome.inline }));
      return outcome;
    }
    if (outcome.assistiveUsed) {
      clearAssistiveFind();
      setAssistive(null);
    }
    work.update((w) => filledWork(w, outcome, host.items));
    scrollToWork(since);
    return outcome;
  };

  const fillFromPaste = () => {
    fill(projectId, pasteText, null);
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
    if (!offered) ocr.setStatus(text("inbox.ocrNotOffered"));
    else if (projectId === "") ocr.setStatus(text("inbox.ocrNoProject"));
    else return true;
    return false;
  };

  const readScreenshot = async (image: { imagePath?: string; imageBase64?: string }) => {
    if (!canRead()) return;
    const mark = scrollMark();
    // The run clears the OCR status; the message inside the working area goes with it.
    await ocr.run(async ({ project, isStale }) => {
      work.update((w) => ({ ...w, inline: "" }));
      try {
        const result = await platformOcr(image);
        if (isStale()) return;
        if (isUnreadable(result)) {
          ocr.setStatus(text("inbox.ocrCouldNotRead", { summary: failureSummary(ocrNotesOf(result)) }));
          return;
        }
        const weak = isWeakRead(result);
        setPasteText(result.text);
        setMatch(-1);
        const outcome = fill(project, result.text, { weak, notes: ocrNotesOf(result) }, mark);
        // A read that fills nothing says so, with no success line after it.
        ocr.setStatus(outcome.ok ? text(weak ? "inbox.ocrWeak" : "inbox.ocrDone") : outcome.pasteStatus);
      } catch (err) {
        if (isStale()) return;
        const message = failureText(err);
        ocr.setStatus(text("inbox.ocrFailed", { message }));
        work.update((w) => ({ ...w, inline: text("inbox.ocrFailedInline", { message }) }));
      }
    });
  };

  const readImageFile = async (file: Blob) => {
    let imageBase64: string;
    try {
      imageBase64 = bytesToBase64(new Uint8Array(await file.arrayBuffer()));
    } catch (err) {
      ocr.setStatus(text("inbox.imageUnreadable", { message: failureText(err) }));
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
      if (!isCancel(err)) ocr.setStatus(text("inbox.pickerFailed", { message: failureText(err) }));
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
      ocr: { busy: ocr.busy, status: ocr.status, highlight: ocrHighlight },
      assistive,
    },
    refs: { pasteBoxRef, ocrBoxRef },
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
