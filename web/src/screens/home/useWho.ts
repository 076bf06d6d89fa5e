// State of "Who are you looking for?": the fields, the project's saved note loaded back into them
// (a keyed read, 400 ms after the project changes, so that switching quickly loads no note of a
// project already left; a note that comes after the user has typed changes nothing), and saving
// the note before Find opens with an automatic search, as a run of Home's actions.
import { useEffect, useState } from "react";
import { isBlank, trimText } from "../../lib/text";
import { text } from "../../texts";
import { requestAutoFind } from "../../workflow/autoFind";
import { useRead } from "../../workflow/engineRead";
import {
  composeNote,
  loadLatestNote,
  mentionsPracticeSurname,
  parseNote,
  practiceExampleNote,
  saveNote,
  type NoteFields,
  type SavedNote,
} from "../../workflow/savedNote";
import type { ScreenActionsHook } from "../../workflow/screenActions";
import { findButton, findProblem, noteReloadReady, yearInput } from "./model";

export interface WhoProps {
  projectId: string;
  busy: boolean;
  /** Home's actions: the save is one of its runs, and says its outcome on Home's lines. */
  screen: Pick<ScreenActionsHook, "run" | "setError" | "setStatus">;
  onOpenResearch: (projectId: string) => void;
  /** True when not given. */
  engineOk?: boolean;
}

const NOTE_RELOAD_DELAY_MS = 400;
const EMPTY: Required<NoteFields> = { name: "", town: "", year: "", notes: "", parents: "" };

export function useWho({ projectId, busy, screen, onOpenResearch, engineOk = true }: WhoProps) {
  const [fields, setFields] = useState<Required<NoteFields>>(EMPTY);
  const [edited, setEdited] = useState(false);
  const [extrasOpen, setExtrasOpen] = useState(false);
  const [reloaded, setReloaded] = useState(false);
  const [next, setNext] = useState(false);
  // The project whose note is read: the current one, once the pause after its change is over.
  const [noteFor, setNoteFor] = useState("");
  // Everything starts again for another project (done while drawing, so no frame shows the old fields).
  const [shownFor, setShownFor] = useState(projectId);
  if (shownFor !== projectId) {
    setShownFor(projectId);
    setFields(EMPTY);
    setEdited(false);
    setExtrasOpen(false);
    setReloaded(false);
    setNext(false);
    setNoteFor("");
  }

  useEffect(() => {
    if (projectId === "") return;
    const timer = setTimeout(() => setNoteFor(projectId), NOTE_RELOAD_DELAY_MS);
    return () => clearTimeout(timer);
  }, [projectId]);

  const reading = projectId !== "" && noteFor === projectId ? projectId : null;
  const note = useRead<SavedNote | null, SavedNote | null>(
    reading === null ? null : ["savedNote.latest", reading],
    (run) => loadLatestNote(reading ?? "", run),
    (found) => ({ kind: "read", data: found }),
    {
      onOutcome: (outcome) => {
        if (outcome.kind !== "read" || outcome.data === null || edited) return;
        const parsed = parseNote(outcome.data.text);
        setFields(parsed);
        setExtrasOpen(!isBlank(parsed.notes));
        setReloaded(true);
        setNext(true);
      },
    },
  );
  const ready = noteReloadReady(projectId, reading, note.state);

  const edit = (change: Partial<NoteFields>) => {
    setEdited(true);
    setFields((f) => ({ ...f, ...change }));
  };

  const tryPractice = () => {
    setEdited(true);
    setFields(parseNote(practiceExampleNote));
    setExtrasOpen(true);
  };

  const find = () => {
    const problem = findProblem({ projectId, engineOk, fields });
    if (problem) {
      screen.setError(problem);
      return;
    }
    const name = trimText(fields.name);
    const composed = composeNote(fields);
    void screen.run(async ({ project, isStale, during }) => {
      const saved = await during(text("home.whoSaving", { name }), (run) => saveNote(project, composed, { run }));
      // The user went on to another project meanwhile: its panel is not told.
      if (isStale()) return;
      if (!saved.ok) {
        screen.setError(saved.error);
        return;
      }
      setReloaded(true);
      setNext(true);
      screen.setStatus(text("home.whoSaved", { name }));
      requestAutoFind();
      onOpenResearch(project);
    });
  };

  return {
    fields,
    extrasOpen,
    setExtrasOpen,
    reloaded,
    next,
    busy,
    engineOk,
    practiceHint: mentionsPracticeSurname(fields.name),
    findButton: findButton({ projectId, busy, engineOk, ready, fields }),
    setName: (name: string) => edit({ name }),
    setTown: (town: string) => edit({ town }),
    setYear: (year: string) => edit({ year: yearInput(year) }),
    setNotes: (notes: string) => edit({ notes }),
    tryPractice,
    find,
  };
}
