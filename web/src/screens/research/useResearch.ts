// State and engine calls of the Find screen. Its actions are runs of the screen's actions
// (workflow/screenActions), which keep the one busy flag, the two lines, the question before a
// live search and the check that an answer still belongs to the project shown; each action runs
// through `act` (FindShared). The screen's state is one record that a project change resets in
// one step (stateForProject); its sections each have a hook of their own: the search links, the
// practice tools, the document pipeline and the handwriting practice. The citizenship checklist
// of the Advanced area has its own hook and reads through workflow/engineRead.
import { useCallback, useLayoutEffect, useMemo, useState } from "react";
import { engineErrorText, previewText } from "../../bridge/engineTexts";
import type { EngineResponse } from "../../bridge/types";
import { useFrameActions, useProjectId, useStatusSnapshot } from "../../frame/frameContext";
import { text } from "../../texts";
import { recallSubject } from "../../workflow/activeSubject";
import { autoPropose } from "../../workflow/autoPropose";
import { useScreenActions, type ActionStep } from "../../workflow/screenActions";
import type { FindSection, FindShared, FollowUp } from "./findShared";
import { loadFindPlanCache } from "./findPlanCache";
import { findErrors, findStatus, initialFindState, linksStatus, researchView, stateForProject, type FindState, type Portal } from "./model";
import { useFindLinks } from "./useFindLinks";
import { useHandwriting } from "./useHandwriting";
import { usePipeline } from "./usePipeline";
import { usePracticeTools } from "./usePracticeTools";

export function useResearch() {
  const projectId = useProjectId();
  const { setProject, statusChanged } = useFrameActions();
  const snapshot = useStatusSnapshot();
  const screen = useScreenActions(projectId);
  const [state, setState] = useState<FindState>(initialFindState);

  // A project change (and the mount) resets the state in the same render, from the project's
  // cached links; the lines follow before the drawing is shown.
  const [scope, setScope] = useState<{ project: string | null; status: string }>({ project: null, status: "" });
  if (scope.project !== projectId) {
    const load = loadFindPlanCache(projectId);
    setScope({ project: projectId, status: linksStatus(load) });
    setState((prev) => stateForProject(prev, load));
  }
  const { setError, setStatus, clearLines } = screen;
  useLayoutEffect(() => {
    clearLines();
    setStatus(scope.status);
  }, [projectId, scope.status, clearLines, setStatus]);

  const patch = useCallback((change: Partial<FindState> | ((prev: FindState) => Partial<FindState>)) => {
    setState((prev) => ({ ...prev, ...(typeof change === "function" ? change(prev) : change) }));
  }, []);

  const act: FindShared["act"] = async (key, body, options = {}) => {
    if (options.needsProject !== false && projectId === "") {
      setError(options.noProjectText ?? text("research.pickProjectFirst"));
      return;
    }
    const after: { then?: FollowUp } = {};
    await screen.run(
      async (step) => {
        patch((prev) => ({ running: [...prev.running, key] }));
        if (!options.keepError) setError("");
        try {
          const then = await body(step);
          if (then) after.then = then;
        } finally {
          patch((prev) => {
            const running = [...prev.running];
            running.splice(running.indexOf(key), 1);
            return { running };
          });
        }
      },
      { clear: false, whileHeld: options.whileHeld },
    );
    const then = after.then;
    if (then) await screen.run(({ during }) => then(during), { busy: false, clear: false });
  };

  const refuse = (response: EngineResponse, more: Partial<FindState> = {}) => {
    setError(engineErrorText(response.error));
    patch(more);
  };
  const showAnswer = (status: string, data: unknown) => {
    setStatus(status);
    patch({ preview: previewText(data) });
  };

  // After a find (practice run, one-source search, practice draft), once its busy flag is off:
  // its new evidence packets become proposals, each request telling its turn on the run line.
  const afterFind = ({ project, isStale }: ActionStep, headline: string, answer: unknown): FollowUp => async (during) => {
    const result = await during(text("research.proposing"), (run) => autoPropose(project, run));
    if (isStale()) return;
    setStatus(findStatus(headline, result));
    setError(findErrors(result));
    patch({ showApprove: result.pending > 0, preview: previewText(answer) });
    if (result.proposed > 0) statusChanged();
  };

  const setPlaybookDir = useCallback((dir: string | null) => patch({ playbookDir: dir }), [patch]);
  const shared: FindShared = {
    projectId,
    busy: screen.held,
    act,
    quiet: (body) => screen.run(body, { busy: false, clear: false }),
    confirm: screen.confirm,
    isRunning: (key) => state.running.includes(key),
    setError,
    setStatus,
    showAnswer,
    clearPreview: () => patch({ preview: "" }),
    playbookDir: state.playbookDir,
    setPlaybookDir,
  };
  const section: FindSection = { ...shared, state, patch, refuse, afterFind };

  // The project's people come from the frame's status snapshot; the picker reads them only when
  // it needs them, once per answer.
  const forProject = snapshot.projectId === projectId && projectId !== "";
  const hasPeople = forProject && snapshot.hasPeople;
  const people = forProject ? snapshot.status : null;

  const links = useFindLinks(section);
  const tools = usePracticeTools(section);
  const pipeline = usePipeline(section);
  const handwriting = useHandwriting(section, hasPeople);

  // The fields' setters keep their identity, so that a memoised control is not drawn again for a
  // keystroke in another field.
  const set = useMemo(
    () => ({
      portal: (portal: Portal) => patch({ portal }),
      taskPath: (taskPath: string) => patch({ taskPath }),
      imagePath: (imagePath: string) => patch({ imagePath }),
      htrPerson: (htrPerson: string) => patch({ htrPerson }),
      limitText: (limitText: string) => patch({ limitText }),
      hintsText: (hintsText: string) => patch({ hintsText }),
      withMatch: (withMatch: boolean) => patch({ withMatch }),
      sha: (sha: string) => patch({ sha }),
      candidateId: (candidateId: string) => patch({ candidateId }),
    }),
    [patch],
  );

  const busy = screen.held;
  const view = researchView({ projectId, busy, state, active: recallSubject(projectId), hasPeople });

  return {
    projectId,
    state,
    error: screen.error,
    /** The status line as shown: what a run of the screen is doing while it is out. */
    statusLine: screen.status,
    view,
    busy,
    isRunning: shared.isRunning,
    /** What the hosted citizenship checklist shares with the screen. */
    shared,
    hasPeople,
    /** Where the handwriting picker's people come from (the status answer), null for none. */
    people,
    chooseProject: setProject,
    actions: { ...links, ...tools, ...pipeline, ...handwriting, set },
  };
}

export type ResearchModel = ReturnType<typeof useResearch>;
