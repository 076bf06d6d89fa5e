// The search links of the Find screen: building them from the saved note (on the button, or by
// itself when Home or Documents asked for it or the cached links are gone), keeping them in the
// session's cache, opening them, choosing among the people they were built for, adding the chosen
// person to the tree through Approve, and the sample-line checklist of the same panel.
import { useEffect, useRef } from "react";
import { failureText, openResearchUrl } from "../../bridge/shellClient";
import { findChecklist, findPlan, readFindPlan, truthProposePerson, type FindOpenUrl } from "../../engine";
import { useFindOpened, useFrameActions } from "../../frame/frameContext";
import { AUTO_FIND_EVENT } from "../../lib/sessionStore";
import { useStableHandlers } from "../../lib/stableHandlers";
import { trimText } from "../../lib/text";
import { text } from "../../texts";
import { rememberSubject } from "../../workflow/activeSubject";
import { writeAssistiveFind } from "../../workflow/assistiveFind";
import { takeAutoFind } from "../../workflow/autoFind";
import type { ActionStep } from "../../workflow/screenActions";
import type { FindSection } from "./findShared";
import { loadFindPlanCache, removeFindPlanCache, saveFindPlanCache } from "./findPlanCache";
import { duplicateOf, planOutcome, sampleLines, sampleLinesFailed, sentSubject, type SampleLines } from "./model";

export function useFindLinks(s: FindSection) {
  const { projectId, state, patch } = s;
  const { openScreen, statusChanged } = useFrameActions();
  const { subjects, index, playbookDir } = state;

  // The build of the current project that is out, if any (a build of a project left since is
  // stale and counts for nothing): an automatic build waits for it instead of going twice.
  const buildOut = useRef<ActionStep["isStale"] | null>(null);
  // A build asked for (by Home or Documents) while that one was out: it goes once that one ends.
  const buildAgain = useRef(false);

  const build = (whileHeld = false): Promise<void> =>
    s.act(
      "build",
      async ({ project, isStale, during }) => {
        buildOut.current = isStale;
        patch({ showDocuments: false });
        try {
          const response = await during(text("research.building"), (run) => findPlan(project, run));
          if (isStale()) return;
          if (!response.ok) {
            removeFindPlanCache();
            s.refuse(response, { subjects: [], index: 0, preview: "" });
            return;
          }
          const outcome = planOutcome(readFindPlan(response.data));
          if (outcome.kind === "nobody") {
            removeFindPlanCache();
            patch({ subjects: [], index: 0, playbookDir: outcome.playbookDir, preview: "", showDocuments: true });
            s.setStatus("");
            s.setError(outcome.error);
            return;
          }
          saveFindPlanCache({ projectId: project, subjects: outcome.subjects, selectedIndex: outcome.index, playbookDir: outcome.playbookDir });
          patch({ subjects: outcome.subjects, index: outcome.index, playbookDir: outcome.playbookDir, preview: "" });
          s.setStatus(outcome.status);
        } catch (err) {
          // A failed call is a failed build too: the cached links go.
          if (!isStale()) removeFindPlanCache();
          throw err;
        } finally {
          if (buildOut.current === isStale) {
            buildOut.current = null;
            if (buildAgain.current && !isStale()) {
              buildAgain.current = false;
              removeFindPlanCache();
              void build(true);
            }
          }
        }
      },
      { noProjectText: text("research.pickProjectOnHome"), whileHeld },
    );

  // The automatic build: a project change, an opening of Find and the "ovix:auto-find" event
  // can all come for one request (Home's "Find records" sends the event, then opens Find). They
  // are gathered into one check on the next task, so one request builds once.
  const opened = useRef(false);
  const checkPending = useRef(false);
  const { autoCheck, scheduleAutoCheck } = useStableHandlers({
    scheduleAutoCheck: () => {
      if (checkPending.current) return;
      checkPending.current = true;
      setTimeout(autoCheck, 0);
    },
    autoCheck: () => {
      checkPending.current = false;
      if (projectId === "") return;
      const out = buildOut.current !== null && !buildOut.current();
      if (takeAutoFind()) {
        removeFindPlanCache();
        if (out) buildAgain.current = true;
        else void build(true);
        return;
      }
      if (!opened.current || out || loadFindPlanCache(projectId).fresh) return;
      removeFindPlanCache();
      void build(true);
    },
  });

  useEffect(() => {
    // A stale cache found on the change is removed.
    const load = loadFindPlanCache(projectId);
    if (load.cache !== null && !load.fresh) removeFindPlanCache();
    buildAgain.current = false;
    scheduleAutoCheck();
  }, [projectId, scheduleAutoCheck]);
  useFindOpened(() => {
    opened.current = true;
    scheduleAutoCheck();
  });
  useEffect(() => {
    window.addEventListener(AUTO_FIND_EVENT, scheduleAutoCheck);
    return () => window.removeEventListener(AUTO_FIND_EVENT, scheduleAutoCheck);
  }, [scheduleAutoCheck]);

  // Every change of the links (another person chosen) is kept for the session.
  useEffect(() => {
    if (projectId !== "" && subjects.length > 0) saveFindPlanCache({ projectId, subjects, selectedIndex: index, playbookDir });
  }, [projectId, subjects, index, playbookDir]);

  const openLink = (link: FindOpenUrl, check: boolean) =>
    s.quiet(async ({ project, isStale }) => {
      try {
        await openResearchUrl(link.url);
      } catch (err) {
        if (!isStale()) s.setError(text("research.openFailed", { message: failureText(err) }));
        return;
      }
      if (isStale()) return;
      if (check && project !== "") writeAssistiveFind({ url: link.url, label: link.label, projectId: project });
      s.setError("");
      s.setStatus(check ? text("research.openedCheck", { label: link.label }) : text("research.opened"));
      if (project !== "" && subjects.length > 0) saveFindPlanCache({ projectId: project, subjects, selectedIndex: index, playbookDir });
      if (check && project !== "") openScreen("inbox", project);
    });

  const addToTree = (force: boolean) => {
    const subject = subjects[index];
    return s.act(
      "add",
      async ({ project, isStale, during }) => {
        if (!subject) return;
        patch({ duplicate: null });
        const person = { name: subject.name, place: subject.place, birthYear: subject.birthYear, force };
        const response = await during(text("research.adding"), (run) => truthProposePerson(project, person, run));
        if (isStale()) return;
        if (!response.ok) {
          const already = duplicateOf(response.error);
          if (already) {
            patch({ duplicate: already });
            s.setError("");
          } else s.refuse(response);
          return;
        }
        rememberSubject(project, sentSubject(subject));
        patch({ showApprove: true });
        s.setStatus(text("research.waitingInApprove", { name: trimText(subject.name) }));
        statusChanged();
        openScreen("approve", project);
      },
      { noProjectText: text("research.pickProjectOnHome") },
    );
  };

  const checkSampleLines = () =>
    s.act(
      "sampleLines",
      async ({ project, isStale, during }) => {
        patch({ checklistError: null, checklistRows: null });
        let shown: SampleLines;
        try {
          const response = await during(text("research.checkingLines"), (run) => findChecklist(project, run));
          if (isStale()) return;
          shown = sampleLines(response);
        } catch (err) {
          if (isStale()) return;
          shown = sampleLinesFailed(failureText(err));
        }
        patch({ checklistRows: shown.rows, checklistError: shown.error });
        s.setStatus(shown.status);
      },
      { keepError: true },
    );

  return {
    build: () => build(),
    checkSampleLines,
    openLink,
    chooseSubject: (i: number) => patch({ index: i, duplicate: null }),
    addToTree: () => addToTree(false),
    addAnyway: () => addToTree(true),
    dismissDuplicate: () => patch({ duplicate: null }),
    openDocuments: () => openScreen("inbox", projectId),
    openApprove: () => openScreen("approve", projectId),
  };
}
