// Saving what the screen knows: the note box as the saved note, the working fields as the saved
// note (and the document's fields for the session), a person sent to Approve, and the search one
// generation back. Each is a run of the screen's actions, marked as saving.
import { engineErrorText } from "../../bridge/engineTexts";
import { failureText } from "../../bridge/shellClient";
import { truthProposePerson } from "../../engine";
import { useFrameActions } from "../../frame/frameContext";
import { isBlank, trimText } from "../../lib/text";
import { text } from "../../texts";
import { parseAlreadyMessage, rememberSubject } from "../../workflow/activeSubject";
import { requestAutoFind } from "../../workflow/autoFind";
import { composeNote, saveNote } from "../../workflow/savedNote";
import type { ActionStep, ScreenActionsHook } from "../../workflow/screenActions";
import { PASTE_KEY, defaultRead, writeDocCache } from "./documents";
import { addPersonProblem, noteTakesSaved, proposedPerson, saveProblem, searchBackNote, type WorkState } from "./model";
import type { DocumentWorkHook } from "./useDocumentWork";
import type { IntakeListHook } from "./useIntakeList";
import type { SavedNoteHook } from "./useSavedNote";

export interface SavingHost {
  projectId: string;
  screen: ScreenActionsHook;
  /** A run of the screen marked as saving. */
  saving: (body: (step: ActionStep) => Promise<void>) => void;
  note: SavedNoteHook;
  work: DocumentWorkHook;
  list: IntakeListHook;
  /** Reads the find plan's next step again. */
  nextStepAgain: () => void;
  cacheWritten: () => void;
}

export function useSaving(host: SavingHost) {
  const { projectId, screen, saving, note, work, list } = host;
  const { openScreen, statusChanged } = useFrameActions();

  const openFind = (project: string) => {
    requestAutoFind();
    openScreen("research", project);
  };

  /** A save changed the project's documents and what Find searches for. */
  const readAgain = () => {
    void list.relist();
    host.nextStepAgain();
  };

  const saveNoteText = (thenFind: boolean) => {
    if (projectId === "") {
      screen.setError(text("inbox.selectProjectFirst"));
      return;
    }
    saving(async ({ project, isStale, during }) => {
      work.say("");
      const noteText = note.current();
      const result = await during(text("inbox.savingNote"), (run) => saveNote(project, noteText, { run }));
      if (isStale()) return;
      if (!result.ok) {
        work.say(result.error);
        return;
      }
      note.saved();
      screen.setStatus(text("inbox.savedNote"));
      readAgain();
      if (thenFind) openFind(project);
    });
  };

  /** Saves the fields as they were when the action began; answers whether they were saved. */
  const saveFields = async ({ project, isStale, during }: ActionStep, shown: WorkState, thenFind: boolean): Promise<boolean> => {
    work.say("");
    const composed = composeNote(shown.fields);
    const result = await during(text("inbox.savingNote"), (run) => saveNote(project, composed, { run }));
    if (isStale()) return false;
    if (!result.ok) {
      work.say(result.error);
      return false;
    }
    // A note the user typed and that Find can search stays; any other takes the fields saved.
    if (noteTakesSaved(note.current(), note.edited())) note.show(composed, true);
    const { selection, read, fields } = shown;
    if (selection !== null && selection !== PASTE_KEY) {
      writeDocCache(selection, { read: read ?? defaultRead(selection), fields });
      host.cacheWritten();
    }
    if (!isBlank(fields.parents)) work.store.update((w) => ({ ...w, parentsBack: trimText(fields.parents) }));
    screen.setStatus(text("inbox.savedFields"));
    readAgain();
    if (thenFind) openFind(project);
    return true;
  };

  const saveWork = (thenFind: boolean) => {
    const shown = work.store.get();
    const problem = saveProblem(projectId, shown, thenFind);
    if (problem !== null) {
      work.say(text(problem));
      return;
    }
    saving(async (step) => {
      await saveFields(step, shown, thenFind);
    });
  };

  const addPerson = (force: boolean) => {
    const shown = work.store.get();
    const problem = addPersonProblem(projectId, shown);
    if (problem !== null) {
      work.say(text(problem));
      return;
    }
    saving(async (step) => {
      work.store.update((w) => ({ ...w, inline: "", duplicate: null }));
      if (!(await saveFields(step, shown, false))) return;
      const { project, isStale, during } = step;
      const person = proposedPerson(shown.fields, force);
      const name = trimText(person.name);
      try {
        const response = await during(text("inbox.sendingToApprove", { name }), (run) => truthProposePerson(project, person, run));
        if (isStale()) return;
        if (!response.ok) {
          const shownError = engineErrorText(response.error);
          const duplicate = parseAlreadyMessage(shownError);
          work.store.update((w) => (duplicate ? { ...w, duplicate } : { ...w, inline: shownError }));
          return;
        }
        rememberSubject(project, { name, year: trimText(person.birthYear), place: trimText(person.place), status: "pending_approve" });
        screen.setStatus(text("inbox.waitingInApprove", { name }));
        statusChanged();
        openScreen("approve", project);
      } catch (err) {
        if (!isStale()) work.say(failureText(err));
      }
    });
  };

  const searchBack = () => {
    if (projectId === "") {
      work.say(text("inbox.selectProjectFirst"));
      return;
    }
    const shown = work.store.get();
    const composed = searchBackNote(shown.parentsBack, shown.fields);
    saving(async ({ project, isStale, during }) => {
      work.say("");
      const result = await during(text("inbox.savingNote"), (run) => saveNote(project, composed, { run }));
      if (isStale()) return;
      if (!result.ok) {
        work.say(result.error);
        return;
      }
      note.show(composed, false);
      openFind(project);
    });
  };

  return {
    openFind,
    saveNote: () => saveNoteText(false),
    saveNoteAndFind: () => saveNoteText(true),
    saveAndFind: () => saveWork(true),
    saveOnly: () => saveWork(false),
    addPerson: () => addPerson(false),
    addAnyway: () => addPerson(true),
    searchBack,
  };
}
