// The working panel: which document (or the pasted text) is open and the five fields typed or
// filled for it. Opening a document is a keyed read of what it says: its own text (a text file)
// and the saved note, merged into the fields nobody wrote while it was read; another document
// opened meanwhile (or a closed panel, or another project) has another key, so an overtaken
// open's answer is never shown. The practice read and "Reveal file" act on the document open.
import { useLayoutEffect, type RefObject } from "react";
import { engineErrorText } from "../../bridge/engineTexts";
import { failureText, getProjectStatus, revealPath, type RunOptions } from "../../bridge/shellClient";
import { intakeReadSha, pipelineRun, readPipelineReads, type IntakeItem } from "../../engine";
import { readSettings } from "../../engine/pageSettings";
import { useValueStore } from "../../lib/valueStore";
import { text } from "../../texts";
import { useRead } from "../../workflow/engineRead";
import type { ActionStep, ScreenActionsHook } from "../../workflow/screenActions";
import { PASTE_KEY, documentText, isImageLike, isTextLike, readDocCache, vaultPathOf, writeDocCache, type FieldKey } from "./documents";
import {
  EMPTY_WORK,
  closedWork,
  editedWork,
  filledFromNote,
  openedFields,
  openedWork,
  practiceFields,
  practiceReadOf,
  practiceRefusal,
  practiceStatus,
  showOpened,
  type OpenedFields,
  type WorkState,
} from "./model";
import type { SavedNoteHook } from "./useSavedNote";
import { useWorkScroll } from "./useWorkScroll";

export interface DocumentWorkHost {
  projectId: string;
  items: readonly IntakeItem[];
  /** The project's vault folder ("" while it is not known). */
  vaultFolder: string;
  /** Keeps a vault folder a practice read learnt for the project. */
  learnFolder: (project: string, folder: string) => void;
  screen: ScreenActionsHook;
  /** A run of the screen that shows the practice read of `sha256` as running. */
  practice: (sha256: string, body: (step: ActionStep) => Promise<void>) => void;
  note: SavedNoteHook;
  /** The document-read cache was written. */
  cacheWritten: () => void;
  panelRef: RefObject<HTMLElement | null>;
  /** The working panel's heading, which takes the focus when the panel comes into view away from the control. */
  headingRef: RefObject<HTMLElement | null>;
}

/** Reads the file's own text (a text file), then the saved note: as the user's, who opened it. */
async function readOpened(projectId: string, item: IntakeItem | undefined, note: SavedNoteHook, run: RunOptions): Promise<OpenedFields | null> {
  if (item === undefined) return null;
  const users: RunOptions = { ...run, background: false };
  let fileText: string | null = null;
  if (isTextLike(item)) {
    try {
      const response = await intakeReadSha(projectId, item.sha256, users);
      fileText = response.ok ? documentText(response.data) : null;
    } catch {
      // The file's own text is a help; the note and typing still fill the fields.
    }
  }
  const noteText = await note.reload(users);
  return openedFields(readDocCache(item.sha256)?.fields ?? null, fileText, noteText);
}

export function useDocumentWork(host: DocumentWorkHost) {
  const { projectId, items, vaultFolder, screen, note } = host;
  const [work, store] = useValueStore<WorkState>(() => EMPTY_WORK);
  const { scrollMark, scrollToWork } = useWorkScroll(host.panelRef, host.headingRef);

  // A project change starts the panel over: nothing typed for one project goes into another.
  useLayoutEffect(() => store.update(() => EMPTY_WORK), [store, projectId]);

  const selected = items.find((item) => item.sha256 === work.selection);
  const openKey = projectId !== "" && work.selection !== null && work.selection !== PASTE_KEY ? ["inbox.open", projectId, work.selection] : null;
  const opened = useRead<OpenedFields | null, OpenedFields | null>(
    openKey,
    (run) => readOpened(projectId, selected, note, run),
    (answer) => ({ kind: "read", data: answer }),
    {
      onOutcome: (outcome) => {
        if (outcome.kind === "read" && outcome.data !== null) {
          const shown = outcome.data;
          store.update((w) => showOpened(w, shown));
        }
      },
    },
  );

  const open = (item: IntakeItem) => {
    const again = store.get().selection === item.sha256;
    store.update((w) => openedWork(w, item.sha256, readDocCache(item.sha256)?.read ?? null));
    scrollToWork();
    // The same document opened again is read again; another one is read as its key comes in.
    if (again) void opened.reread();
  };

  const fillFromNote = () => {
    void screen.run(
      async ({ isStale }) => {
        const noteText = await note.reload();
        if (isStale()) return;
        const filled = filledFromNote(store.get(), noteText);
        store.update((w) => filled ?? { ...w, inline: text("inbox.noSavedNote") });
      },
      { busy: false, clear: false },
    );
  };

  const runPractice = () => {
    // Offered for images only, on the document open.
    if (selected === undefined || !isImageLike(selected)) return;
    if (projectId === "") {
      screen.setError(text("inbox.selectProjectFirst"));
      return;
    }
    const item = selected;
    host.practice(item.sha256, (step) => practiceRead(step, item));
  };

  const practiceRead = async ({ project, isStale, during }: ActionStep, item: IntakeItem) => {
    const sha = item.sha256;
    const mark = scrollMark();
    screen.setStatus(text("inbox.practiceStarted"));
    store.update((w) => ({ ...w, inline: "" }));
    scrollToWork();
    const failed = (message: string) => {
      store.update((w) => ({ ...w, inline: message }));
      screen.setError(message);
      screen.setStatus("");
    };
    try {
      let folder = vaultFolder;
      if (folder === "") {
        try {
          const custom = readSettings().vaultRoot;
          const answer = await getProjectStatus(project, custom === "" ? null : custom);
          if (typeof answer?.vaultRoot === "string" && answer.vaultRoot !== "") folder = answer.vaultRoot;
        } catch {
          // Without the folder the document goes by its id.
        }
        if (isStale()) return;
        if (folder !== "") host.learnFolder(project, folder);
      }
      const stages = "extract,structure";
      // The status already says what runs; while the run waits, it says that instead.
      const response = await during(text("inbox.practiceStarted"), (run) =>
        pipelineRun(project, folder !== "" ? { images: [vaultPathOf(folder, project, item)], stages } : { shas: [sha], stages }, run),
      );
      if (isStale()) return;
      if (!response.ok) {
        failed(practiceRefusal(engineErrorText(response.error)));
        return;
      }
      const read = practiceReadOf(readPipelineReads(response.data), sha);
      const { fields, fromNote } = practiceFields(read, readDocCache(sha)?.fields.parents ?? "", store.get().fields, note.current());
      store.update((w) => ({ ...w, read, fields, fillHint: fromNote ? text("inbox.filledFromNoteScan") : w.fillHint }));
      writeDocCache(sha, { read, fields });
      host.cacheWritten();
      screen.setStatus(practiceStatus(read, fields));
      scrollToWork(mark);
    } catch (err) {
      if (!isStale()) failed(failureText(err));
    }
  };

  const reveal = () => {
    if (vaultFolder === "" || projectId === "" || selected === undefined) {
      store.update((w) => ({ ...w, inline: text("inbox.vaultNotReady") }));
      return;
    }
    const path = vaultPathOf(vaultFolder, projectId, selected);
    // Shows the folder in the file manager; the busy flag and the lines stay as they are.
    void screen.run(
      async ({ isStale }) => {
        try {
          await revealPath(path);
          if (!isStale()) screen.setStatus(text("inbox.revealed"));
        } catch (err) {
          if (!isStale()) store.update((w) => ({ ...w, inline: failureText(err) }));
        }
      },
      { busy: false, clear: false },
    );
  };

  return {
    work,
    store,
    /** The document open, when it is in the list. */
    selected,
    opened,
    scrollMark,
    scrollToWork,
    open,
    fillFromNote,
    runPractice,
    reveal,
    close: () => store.update(closedWork),
    editField: (key: FieldKey, typed: string) => store.update((w) => editedWork(w, key, typed)),
    setChecked: (checked: boolean) => store.update((w) => ({ ...w, checked })),
    dismissDuplicate: () => store.update((w) => ({ ...w, duplicate: null })),
    /** Puts a message inside the working area. */
    say: (inline: string) => store.update((w) => ({ ...w, inline })),
  };
}

export type DocumentWorkHook = ReturnType<typeof useDocumentWork>;
