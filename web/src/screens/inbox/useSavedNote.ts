// The project's saved note in the note box. It is read on opening and on a project change (a
// background read, 200 ms after the project becomes the current one; leaving it sooner reads
// nothing for it), again when the screen is shown (useInbox) and before a document is opened or
// filled from it. What the user types is theirs: no read replaces it until a save of the note.
import { useLayoutEffect } from "react";
import type { RunOptions } from "../../bridge/shellClient";
import { intakeReadLatest } from "../../engine";
import { useValueStore } from "../../lib/valueStore";
import { useEngineRead } from "../../workflow/engineRead";
import { blankNoteTemplate, practiceExampleNote, readLatestNote } from "../../workflow/savedNote";
import type { ScreenActionsHook } from "../../workflow/screenActions";
import { reloadedStatus } from "./model";
import { useAfterPause } from "./useAfterPause";

/** The pause before a project's saved note is read. */
const NOTE_RELOAD_DELAY_MS = 200;

interface NoteBox {
  text: string;
  /** The user typed in the box (or loaded the example) since the last save of the note. */
  edited: boolean;
}

const FRESH: NoteBox = { text: blankNoteTemplate, edited: false };

/** `active`: the screen is shown (a note that comes in while it is hidden is announced). */
export function useSavedNote(projectId: string, active: boolean, screen: ScreenActionsHook) {
  const [box, store] = useValueStore<NoteBox>(() => FRESH);

  const reading = useAfterPause(projectId, NOTE_RELOAD_DELAY_MS);
  const saved = useEngineRead(projectId === "" || reading !== projectId ? null : ["intake.read", projectId, "latestText"], (run) => intakeReadLatest(projectId, run), readLatestNote, {
    onOutcome: (outcome) => {
      // No note yet, or one that cannot be read: the box keeps what it has.
      const note = outcome.kind === "read" ? outcome.data : null;
      if (note === null || store.get().edited) return;
      store.update(() => ({ text: note.text, edited: false }));
      // Chosen while the screen was hidden, the project's note came in unseen: the status says so.
      if (!active) screen.setStatus(reloadedStatus(screen.status));
    },
  });

  // Another project starts from the empty note.
  useLayoutEffect(() => store.update(() => FRESH), [store, projectId]);

  /** Reads the saved note into the box unless the user edits it; answers the box's text then. */
  const reload = async (run?: RunOptions): Promise<string> => {
    if (!store.get().edited) await saved.reread(run);
    return store.get().text;
  };

  const edit = (text: string) => store.update(() => ({ text, edited: true }));
  return {
    note: box.text,
    /** The box's text as it is now. */
    current: () => store.get().text,
    edited: () => store.get().edited,
    reload,
    edit,
    practiceExample: () => edit(practiceExampleNote),
    /** The box's text was saved as it stands: it is no longer the user's own edit. */
    saved: () => store.update((b) => (b.edited ? { ...b, edited: false } : b)),
    /** The box takes a note the screen saved; `settled` clears the user's edit with it. */
    show: (text: string, settled: boolean) => store.update((b) => ({ text, edited: settled ? false : b.edited })),
  };
}

export type SavedNoteHook = ReturnType<typeof useSavedNote>;
