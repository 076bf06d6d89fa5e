// State and engine calls of the citizenship checklist panel. The panel runs inside the Find
// screen and uses its project, busy flag, lines, preview and playbook folder (FindShared); its
// own choices and result start afresh at every project change, the attach-places tick box
// excepted. The saved checklist is a keyed read of the project (workflow/engineRead): read in the
// background on opening and on a project change, and again as the user's by "Load saved statuses".
import { useMemo, useState } from "react";
import { engineErrorText } from "../../../bridge/engineTexts";
import { revealPath } from "../../../bridge/shellClient";
import type { EngineResponseError } from "../../../bridge/types";
import { citizenshipChecklist, citizenshipStatus, readCitizenshipChecklist, type CitizenshipChecklist } from "../../../engine";
import type { ChecklistFlag } from "../../../engine/checklistFlags";
import { fileManagerWord } from "../../../lib/device";
import { text } from "../../../texts";
import { useEngineRead } from "../../../workflow/engineRead";
import type { FindShared } from "../findShared";
import {
  builtStatus,
  checklistOptions,
  chooseForeignTitle,
  chooseIssuingCountry,
  INITIAL_CHOICES,
  loadedStatus,
  OTHER_STATUS,
  playbookFolder,
  resultView,
  tickFlag,
  updatedStatus,
  type ChecklistChoices,
} from "./model";

/** The panel's state for one project of the Find screen. */
interface ProjectState {
  project: string;
  choices: ChecklistChoices;
  result: CitizenshipChecklist | null;
}

/** The saved checklist as read, and the answer's data it was read from. */
const readSaved = (answer: unknown) => ({ checklist: readCitizenshipChecklist(answer), answer });

const fresh = (project: string): ProjectState => ({ project, choices: INITIAL_CHOICES, result: null });

/** The action whose button shows the spinner. */
export type ChecklistAction = "build" | "load" | "status" | null;

const ACTIONS = ["build", "load", "status"] as const;
const actionKey = (action: (typeof ACTIONS)[number]) => `citizenship.${action}`;

export function useCitizenshipChecklist(shared: FindShared) {
  const { projectId, busy } = shared;
  const [attachPlaces, setAttachPlaces] = useState(true);
  const [state, setState] = useState<ProjectState>(() => fresh(projectId));
  // Another project: start afresh, during this render.
  let current = state;
  if (state.project !== projectId) {
    current = fresh(projectId);
    setState(current);
  }
  const { choices, result } = current;

  const change = (update: (c: ChecklistChoices) => ChecklistChoices) =>
    setState((s) => (s.project === projectId ? { ...s, choices: update(s.choices) } : s));
  /** Keeps an answer for its project (another project's changes nothing). */
  const keepResult = (project: string, next: CitizenshipChecklist | null) =>
    setState((s) => (s.project === project ? { ...s, result: next } : s));

  // Counts the results the user asked for (built or loaded), which are brought into view; a
  // status saved or a choice changed redraws the result without moving the page.
  const [asked, setAsked] = useState(0);

  const takeSaved = (project: string, checklist: CitizenshipChecklist) => {
    keepResult(project, checklist);
    if (checklist.paths.playbookDir) shared.setPlaybookDir(checklist.paths.playbookDir);
  };

  // The saved checklist (with the answer as it came, for the preview): a good answer with
  // documents becomes the result; failures are ignored.
  const saved = useEngineRead(
    projectId === "" ? null : ["citizenship.status", projectId],
    (run) => citizenshipStatus(projectId, {}, run),
    readSaved,
    {
      onOutcome: (outcome) => {
        if (outcome.kind === "read" && outcome.data.checklist.documents.length > 0) takeSaved(projectId, outcome.data.checklist);
      },
    },
  );

  /** A refused build or load: its error text, and no result nor preview. */
  const refused = (project: string, error: EngineResponseError | undefined) => {
    shared.setError(engineErrorText(error));
    keepResult(project, null);
    shared.clearPreview();
  };

  const build = () =>
    shared.act(
      actionKey("build"),
      async ({ project, isStale, during }) => {
        const options = checklistOptions(choices, attachPlaces);
        const response = await during(text("citizenship.building"), (run) => citizenshipChecklist(project, options, run));
        if (isStale()) return;
        if (!response.ok) return refused(project, response.error);
        const answer = readCitizenshipChecklist(response.data);
        keepResult(project, answer);
        setAsked((n) => n + 1);
        shared.showAnswer(builtStatus(answer), response.data);
      },
      { noProjectText: text("citizenship.pickProject") },
    );

  const loadSaved = () =>
    shared.act(
      actionKey("load"),
      async ({ project, isStale, during }) => {
        const outcome = await during(text("citizenship.loading"), (run) => saved.reread(run));
        if (outcome === null || isStale()) return;
        if (outcome.kind === "refused") return refused(project, outcome.error);
        if (outcome.kind === "failed") throw outcome.error;
        takeSaved(project, outcome.data.checklist);
        setAsked((n) => n + 1);
        shared.showAnswer(loadedStatus(outcome.data.checklist), outcome.data.answer);
      },
      { noProjectText: text("citizenship.pickProject") },
    );

  function setDocumentStatus(docId: string, status: string) {
    if (docId === "" || status === OTHER_STATUS) return Promise.resolve();
    return shared.act(actionKey("status"), async ({ project, isStale, during }) => {
      const response = await during(text("citizenship.saving", { docId }), (run) => citizenshipStatus(project, { docId, status }, run));
      if (isStale()) return;
      if (!response.ok) return shared.setError(engineErrorText(response.error));
      keepResult(project, readCitizenshipChecklist(response.data));
      shared.showAnswer(updatedStatus(docId, status), response.data);
    });
  }

  // Shows the folder in the file manager; the busy flag stays as it is.
  const revealPlaybook = () => {
    const folder = playbookFolder(result, shared.playbookDir);
    shared.setStatus("");
    if (folder === null) {
      shared.setError(text("citizenship.noPlaybook"));
      return Promise.resolve();
    }
    shared.setError("");
    return shared.quiet(async ({ isStale }) => {
      await revealPath(folder);
      if (!isStale()) shared.setStatus(text("citizenship.revealed", { fileManager: fileManagerWord() }));
    });
  };

  // Drawn again (documents sorted, rows made) only when the result or the choices change.
  const view = useMemo(() => (result === null ? null : resultView(result, choices)), [result, choices]);

  return {
    busy,
    running: (ACTIONS.find((a) => shared.isRunning(actionKey(a))) ?? null) as ChecklistAction,
    choices,
    attachPlaces,
    /** The result as drawn, null before there is one. */
    view,
    /** How many results the user has asked for (each is brought into view). */
    asked,
    canReveal: !busy && playbookFolder(result, shared.playbookDir) !== null,
    setAttachPlaces,
    choosePathway: (value: string) => change((c) => ({ ...c, pathway: value })),
    chooseIssuingCountry: (value: string) => change((c) => chooseIssuingCountry(c, value)),
    chooseAuthRegime: (value: string) => change((c) => ({ ...c, authRegime: value })),
    chooseForeignTitle: (value: string) => change((c) => chooseForeignTitle(c, value)),
    tickFlag: (flag: ChecklistFlag, on: boolean) => change((c) => tickFlag(c, flag, on)),
    openSpecial: (open: boolean) => change((c) => (c.specialOpen === open ? c : { ...c, specialOpen: open })),
    build,
    loadSaved,
    setDocumentStatus,
    revealPlaybook,
  };
}

export type CitizenshipChecklistState = ReturnType<typeof useCitizenshipChecklist>;
