// State of "Who are you looking for?": the fields, the project's saved note loaded back into them
// (400 ms after the project changes, dropped when the project changes again or the user has
// typed meanwhile), and saving the note before Find opens with an automatic search.
import { useEffect, useRef, useState } from "react";
import { isBlank, trimText } from "../../lib/text";
import { text } from "../../texts";
import { BACKGROUND } from "../../bridge/shellClient";
import { requestAutoFind } from "../../workflow/autoFind";
import type { DuringRun } from "../../workflow/runLine";
import {
  composeNote,
  loadLatestNote,
  mentionsPracticeSurname,
  parseNote,
  practiceExampleNote,
  saveNote,
  type NoteFields,
} from "../../workflow/savedNote";
import { findButton, findProblem, yearInput } from "./model";

export interface WhoProps {
  projectId: string;
  busy: boolean;
  setBusy: (on: boolean) => void;
  onError: (message: string | null) => void;
  onStatus: (message: string | null) => void;
  /** Home's own `during` (workflow/runLine): the status line says what the save does while it runs. */
  duringRun: DuringRun;
  onOpenResearch: (projectId: string) => void;
  /** True when not given. */
  engineOk?: boolean;
}

const NOTE_RELOAD_DELAY_MS = 400;
const EMPTY: Required<NoteFields> = { name: "", town: "", year: "", notes: "", parents: "" };

export function useWho({ projectId, busy, setBusy, onError, onStatus, duringRun, onOpenResearch, engineOk = true }: WhoProps) {
  const [fields, setFields] = useState<Required<NoteFields>>(EMPTY);
  const [extrasOpen, setExtrasOpen] = useState(false);
  const [reloaded, setReloaded] = useState(false);
  const [next, setNext] = useState(false);
  const [ready, setReady] = useState(projectId === "");
  // Everything starts again for another project (done while drawing, so no frame shows the old fields).
  const [shownFor, setShownFor] = useState(projectId);
  if (shownFor !== projectId) {
    setShownFor(projectId);
    setFields(EMPTY);
    setExtrasOpen(false);
    setReloaded(false);
    setNext(false);
    setReady(projectId === "");
  }

  const edited = useRef(false);
  const currentProject = useRef(projectId);
  useEffect(() => {
    currentProject.current = projectId;
    edited.current = false;
    if (projectId === "") return;
    let live = true;
    const timer = setTimeout(() => {
      void loadLatestNote(projectId, BACKGROUND).then((note) => {
        if (!live) return;
        if (note && !edited.current) {
          const parsed = parseNote(note.text);
          setFields(parsed);
          setExtrasOpen(!isBlank(parsed.notes));
          setReloaded(true);
          setNext(true);
        }
        setReady(true);
      });
    }, NOTE_RELOAD_DELAY_MS);
    return () => {
      live = false;
      clearTimeout(timer);
    };
  }, [projectId]);

  const edit = (change: Partial<NoteFields>) => {
    edited.current = true;
    setFields((f) => ({ ...f, ...change }));
  };

  const tryPractice = () => {
    edited.current = true;
    setFields(parseNote(practiceExampleNote));
    setExtrasOpen(true);
  };

  const find = async () => {
    const problem = findProblem({ projectId, engineOk, fields });
    if (problem) {
      onError(problem);
      return;
    }
    const project = projectId;
    setBusy(true);
    onError(null);
    try {
      const note = composeNote(fields);
      const saved = await duringRun(text("home.whoSaving", { name: trimText(fields.name) }), (run) => saveNote(project, note, { run }));
      // The user went on to another project meanwhile: its panel is not told.
      if (currentProject.current !== project) return;
      if (!saved.ok) {
        onError(saved.error);
        return;
      }
      setReloaded(true);
      setNext(true);
      onStatus(text("home.whoSaved", { name: trimText(fields.name) }));
      requestAutoFind();
      onOpenResearch(project);
    } finally {
      setBusy(false);
    }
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
    find: () => void find(),
  };
}
