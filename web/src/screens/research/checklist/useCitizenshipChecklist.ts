// State and engine calls of the citizenship checklist panel. The panel runs inside the Find
// screen and uses its project, busy flag, lines, preview and playbook folder (FindShared); its
// own choices and result start afresh at every run number of the screen, the attach-places tick
// box excepted.
import { useEffect, useEffectEvent, useMemo, useRef, useState } from "react";
import { engineErrorText } from "../../../bridge/engineTexts";
import { citizenshipChecklist, citizenshipStatus, readCitizenshipChecklist, type CitizenshipChecklist } from "../../../engine";
import { BACKGROUND, failureText, revealPath, type RunOptions } from "../../../bridge/shellClient";
import { fileManagerWord } from "../../../lib/device";
import type { ChecklistFlag } from "../../../engine/checklistFlags";
import { text } from "../../../texts";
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

/** The panel's state for one run number of the Find screen. */
interface RunState {
  run: number;
  choices: ChecklistChoices;
  result: CitizenshipChecklist | null;
}

const freshRun = (run: number): RunState => ({ run, choices: INITIAL_CHOICES, result: null });

/** The action whose button shows the spinner. */
export type ChecklistAction = "build" | "load" | "status" | null;

export function useCitizenshipChecklist(shared: FindShared) {
  const { projectId, runNumber, busy } = shared;
  const [attachPlaces, setAttachPlaces] = useState(true);
  const [running, setRunning] = useState<ChecklistAction>(null);
  const [state, setState] = useState<RunState>(() => freshRun(runNumber));
  // A new run number of the screen (a project change): start afresh, during this render.
  let current = state;
  if (state.run !== runNumber) {
    current = freshRun(runNumber);
    setState(current);
  }
  const { choices, result } = current;

  // The run number and project now, for answers that arrive outside the screen's own actions.
  const now = useRef({ runNumber, projectId });
  useEffect(() => {
    now.current = { runNumber, projectId };
  }, [runNumber, projectId]);

  const change = (update: (c: ChecklistChoices) => ChecklistChoices) =>
    setState((s) => (s.run === runNumber ? { ...s, choices: update(s.choices) } : s));
  /** Keeps an answer of this run (a stale one changes nothing). */
  const keepResult = (run: number, next: CitizenshipChecklist | null) =>
    setState((s) => (s.run === run ? { ...s, result: next } : s));

  // At every project change with a project, the saved checklist is read in the background; a
  // good answer with documents becomes the result. Failures are ignored.
  const takeSaved = useEffectEvent((run: number, saved: CitizenshipChecklist) => {
    keepResult(run, saved);
    if (saved.paths.playbookDir) shared.setPlaybookDir(saved.paths.playbookDir);
  });
  useEffect(() => {
    if (projectId === "") return;
    let live = true;
    citizenshipStatus(projectId, {}, BACKGROUND)
      .then((response) => {
        if (!live || !response.ok) return;
        const saved = readCitizenshipChecklist(response.data);
        if (saved.documents.length > 0) takeSaved(runNumber, saved);
      })
      .catch(() => undefined);
    return () => {
      live = false;
    };
  }, [runNumber, projectId]);

  async function act(action: ChecklistAction, body: Parameters<FindShared["runAction"]>[0], noProjectText?: string) {
    setRunning(action);
    try {
      await shared.runAction(body, noProjectText === undefined ? undefined : { noProjectText });
    } finally {
      setRunning(null);
    }
  }

  /** "Build citizenship checklist" and "Load saved statuses": the result, or nothing on a refusal. */
  function fetchResult(action: "build" | "load") {
    const run = runNumber;
    const project = projectId;
    const send =
      action === "build"
        ? (run: RunOptions) => citizenshipChecklist(project, checklistOptions(choices, attachPlaces), run)
        : (run: RunOptions) => citizenshipStatus(project, {}, run);
    const doing = text(action === "build" ? "citizenship.building" : "citizenship.loading");
    return act(
      action,
      async (isStale) => {
        const response = await shared.duringRun(doing, send);
        if (isStale()) return;
        if (!response.ok) {
          shared.setError(engineErrorText(response.error));
          keepResult(run, null);
          shared.clearPreview();
          return;
        }
        const answer = readCitizenshipChecklist(response.data);
        keepResult(run, answer);
        if (action === "build") {
          shared.showAnswer(builtStatus(answer), response.data);
        } else {
          if (answer.paths.playbookDir) shared.setPlaybookDir(answer.paths.playbookDir);
          shared.showAnswer(loadedStatus(answer), response.data);
        }
      },
      text("citizenship.pickProject"),
    );
  }

  function setDocumentStatus(docId: string, status: string) {
    if (docId === "" || status === OTHER_STATUS) return Promise.resolve();
    const run = runNumber;
    const project = projectId;
    return act("status", async (isStale) => {
      const response = await shared.duringRun(text("citizenship.saving", { docId }), (run) => citizenshipStatus(project, { docId, status }, run));
      if (isStale()) return;
      if (!response.ok) {
        shared.setError(engineErrorText(response.error));
        return;
      }
      keepResult(run, readCitizenshipChecklist(response.data));
      shared.showAnswer(updatedStatus(docId, status), response.data);
    });
  }

  async function revealPlaybook() {
    const folder = playbookFolder(result, shared.playbookDir);
    shared.setStatus("");
    if (folder === null) {
      shared.setError(text("citizenship.noPlaybook"));
      return;
    }
    shared.setError("");
    const started = { runNumber, projectId };
    const stale = () => now.current.runNumber !== started.runNumber || now.current.projectId !== started.projectId;
    try {
      await revealPath(folder);
      if (!stale()) shared.setStatus(text("citizenship.revealed", { fileManager: fileManagerWord() }));
    } catch (err) {
      if (!stale()) shared.setError(failureText(err));
    }
  }

  // Drawn again (documents sorted, rows made) only when the result or the choices change.
  const view = useMemo(() => (result === null ? null : resultView(result, choices)), [result, choices]);

  return {
    busy,
    running,
    choices,
    attachPlaces,
    /** The result as drawn, null before there is one. */
    view,
    canReveal: !busy && playbookFolder(result, shared.playbookDir) !== null,
    setAttachPlaces,
    choosePathway: (value: string) => change((c) => ({ ...c, pathway: value })),
    chooseIssuingCountry: (value: string) => change((c) => chooseIssuingCountry(c, value)),
    chooseAuthRegime: (value: string) => change((c) => ({ ...c, authRegime: value })),
    chooseForeignTitle: (value: string) => change((c) => chooseForeignTitle(c, value)),
    tickFlag: (flag: ChecklistFlag, on: boolean) => change((c) => tickFlag(c, flag, on)),
    openSpecial: (open: boolean) => change((c) => (c.specialOpen === open ? c : { ...c, specialOpen: open })),
    build: () => fetchResult("build"),
    loadSaved: () => fetchResult("load"),
    setDocumentStatus,
    revealPlaybook,
  };
}

export type CitizenshipChecklistState = ReturnType<typeof useCitizenshipChecklist>;
