// "Practice & advanced tools" of the Find screen: the checklist of tasks, practice runs over the
// sample records that ship with the kit, the search of one source (practice, or live after its
// question and with a fresh token) and the Italian name/place hints.
import { issueConfirmToken, pickFiles } from "../../bridge/shellClient";
import {
  playbookPlan,
  playbookRun,
  portalRun,
  readAnnotate,
  readCassetteRun,
  readPlaybookPlan,
  readPortalRun,
  tintAnnotate,
} from "../../engine";
import { trimText } from "../../lib/text";
import { text } from "../../texts";
import type { FindSection } from "./findShared";
import {
  annotationStatus,
  checklistStatus,
  chosenTaskPath,
  hintsPreview,
  pickerOptions,
  portalHeadline,
  portalLabel,
  practiceOnly,
  sourceRefusal,
  sourceRunOptions,
  suggestedTaskPath,
} from "./model";

export function usePracticeTools(s: FindSection) {
  const { projectId, state, patch } = s;

  const makeChecklist = () =>
    s.act(
      "playbook",
      async ({ project, isStale, during }) => {
        const response = await during(text("research.makingChecklist"), (run) => playbookPlan(project, run));
        if (isStale()) return;
        if (!response.ok) return s.refuse(response, { preview: "" });
        const plan = readPlaybookPlan(response.data);
        patch((prev) => {
          const task = suggestedTaskPath(plan, prev.taskPath);
          return task !== null ? { taskPath: task } : {};
        });
        s.showAnswer(checklistStatus(plan), response.data);
      },
      { noProjectText: text("research.pickProjectOnHome") },
    );

  const runPractice = () => {
    const only = practiceOnly(state.limitText);
    return s.act("practice", async (step) => {
      const { project, isStale, during } = step;
      const response = await during(text("research.runningPractice"), (run) => playbookRun(project, { portals: "cassette", only }, run));
      if (isStale()) return;
      if (!response.ok) return s.refuse(response, { preview: "" });
      const count = readCassetteRun(response.data).packetCount;
      return s.afterFind(step, text("research.practiceFinished", { count }), response.data);
    });
  };

  const searchSource = async (live: boolean) => {
    const { portal, taskPath } = state;
    if (projectId === "") return s.setError(text("research.pickProjectFirst"));
    const refusal = sourceRefusal(portal, taskPath, live);
    if (refusal !== null) return s.setError(refusal);
    if (live && !(await s.confirm(text("research.liveQuestion", { portal: portalLabel(portal) })))) return;
    await s.act(live ? "live" : "source", async (step) => {
      const { project, isStale, during } = step;
      const confirmToken = live ? await issueConfirmToken() : null;
      if (isStale()) return;
      const options = sourceRunOptions(portal, live, taskPath, confirmToken);
      const response = await during(text("research.searching", { portal: portalLabel(portal) }), (run) => portalRun(project, options, run));
      if (isStale()) return;
      if (!response.ok) return s.refuse(response, { preview: "" });
      const { packetId } = readPortalRun(response.data);
      return s.afterFind(step, portalHeadline(live, portal, packetId), response.data);
    });
  };

  const pickTask = () =>
    s.quiet(async ({ isStale }) => {
      const chosen = chosenTaskPath(await pickFiles(pickerOptions("task")));
      if (!isStale() && chosen !== null) patch({ taskPath: chosen });
    });

  const suggestHints = () => {
    const hints = trimText(state.hintsText);
    if (hints === "") return s.setError(text("research.hintsNeedText"));
    return s.act(
      "hints",
      async ({ isStale, during }) => {
        s.setStatus("");
        patch({ preview: "" });
        const response = await during(text("research.suggestingHints"), (run) => tintAnnotate(hints, { mode: "mock" }, run));
        if (isStale()) return;
        if (!response.ok) return s.refuse(response);
        const annotation = readAnnotate(response.data);
        s.setStatus(annotationStatus(annotation));
        patch({ preview: hintsPreview(annotation, response.data) });
      },
      { needsProject: false },
    );
  };

  return {
    makeChecklist,
    runPractice,
    practiceSource: () => searchSource(false),
    liveSource: () => searchSource(true),
    pickTask,
    suggestHints,
  };
}
