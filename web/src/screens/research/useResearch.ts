// State, engine calls and late-answer guards of the Find screen. Every engine action runs
// through `run`: without a project it only says so on the error line; otherwise the screen is
// busy, the error line cleared, and the answer dropped when the project changed (a new run)
// before it came. A find's automatic proposal runs after that, without the busy flag.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import {
  auditAllCovered,
  embeddedObject,
  findChecklist,
  findPlan,
  htrSubmit,
  pipelineMatch,
  pipelineRun,
  pipelineStatus,
  playbookPlan,
  playbookRun,
  portalRun,
  readAnnotate,
  readCassetteRun,
  readFindChecklist,
  readFindPlan,
  readHtrSubmit,
  readPlaybookPlan,
  readPortalRun,
  tintAnnotate,
  truthAuditExhibits,
  truthProposeCandidate,
  truthProposePerson,
  type FindOpenUrl,
} from "../../engine";
import { engineErrorText, previewText } from "../../bridge/engineTexts";
import {
  failureText,
  issueConfirmToken,
  openResearchUrl,
  pickFiles,
  type RunOptions as RequestRun,
} from "../../bridge/shellClient";
import type { EngineResponse, PickFilesOpts, ProjectPerson } from "../../bridge/types";
import { confirmThen } from "../../frame/confirm";
import { useFindOpened, useFrameActions, useProjectId, useStatusSnapshot, type StatusSnapshot } from "../../frame/frameContext";
import { AUTO_FIND_EVENT } from "../../lib/sessionStore";
import { isBlank, trimText } from "../../lib/text";
import { text } from "../../texts";
import { parseAlreadyMessage, recallSubject, rememberSubject } from "../../workflow/activeSubject";
import { writeAssistiveFind } from "../../workflow/assistiveFind";
import { takeAutoFind } from "../../workflow/autoFind";
import { autoPropose } from "../../workflow/autoPropose";
import { useRunLine } from "../../workflow/runLine";
import type { FindShared } from "./findShared";
import { loadFindPlanCache, removeFindPlanCache, saveFindPlanCache } from "./findPlanCache";
import {
  annotationStatus,
  checklistStatus,
  findErrors,
  findStatus,
  initialFindState,
  normalizeSha,
  pipelineHeadline,
  planOutcome,
  portalHeadline,
  portalLabel,
  researchView,
  stateForProject,
  suggestedTaskPath,
  type FindState,
  type Portal,
} from "./model";

type IsStale = () => boolean;
/** An action's body; what it answers runs after the busy flag is off (a find's auto-propose). */
type Body = (project: string, isStale: IsStale) => Promise<void | (() => Promise<void>)>;
interface RunOptions {
  noProjectText?: string;
  /** Runs without a project too (the Italian hints). */
  needsProject?: boolean;
  /** Leaves the error line as it is (the sample-line checklist has its own). */
  keepError?: boolean;
}

const IMAGE_FILTER = { extensions: ["png", "jpg", "jpeg", "tif", "tiff", "webp"] };

function pickerOptions(kind: "task" | "image" | "photos"): PickFilesOpts {
  if (kind === "task") {
    return { title: text("research.pickTaskTitle"), filters: [{ name: text("research.taskFilter"), extensions: ["json"] }] };
  }
  const title = text(kind === "image" ? "research.pickImageTitle" : "research.pickPhotosTitle");
  return { title, filters: [{ name: text("research.imagesFilter"), ...IMAGE_FILTER }] };
}

/** The people of the frame's status snapshot, when it was read for this project. */
function peopleOf(snapshot: StatusSnapshot, projectId: string): ProjectPerson[] {
  if (projectId === "" || snapshot.projectId !== projectId) return [];
  const people: unknown = snapshot.status?.people;
  if (!Array.isArray(people)) return [];
  return people.flatMap((p: unknown) => {
    if (typeof p !== "object" || p === null) return [];
    const { name, xref } = p as { name?: unknown; xref?: unknown };
    return typeof xref === "string" && xref !== "" ? [{ name: typeof name === "string" ? name : "", xref }] : [];
  });
}

export function useResearch() {
  const projectId = useProjectId();
  const { setProject, openScreen, statusChanged } = useFrameActions();
  const snapshot = useStatusSnapshot();
  const [state, setState] = useState<FindState>(initialFindState);
  const [runLine, duringRun] = useRunLine();

  // A project change (and the mount) starts a new run; the state follows in the same render.
  const [shownProject, setShownProject] = useState<string | null>(null);
  if (shownProject !== projectId) {
    setShownProject(projectId);
    const load = loadFindPlanCache(projectId);
    setState((prev) => stateForProject(prev, load));
  }

  // What the asynchronous steps compare against: the project and run of the latest render.
  const projectRef = useRef(projectId);
  const runRef = useRef(state.runNumber);
  const stateRef = useRef(state);
  useEffect(() => {
    projectRef.current = projectId;
    runRef.current = state.runNumber;
    stateRef.current = state;
  });

  const patch = useCallback((change: Partial<FindState> | ((prev: FindState) => Partial<FindState>)) => {
    setState((prev) => ({ ...prev, ...(typeof change === "function" ? change(prev) : change) }));
  }, []);

  /** The project now, and a test that turns true once the project or the run changed. */
  const capture = useCallback(() => {
    const project = projectRef.current;
    const runNumber = runRef.current;
    return { project, isStale: () => runRef.current !== runNumber || projectRef.current !== project };
  }, []);

  const run = useCallback(
    async (key: string, body: Body, options: RunOptions = {}) => {
      const { project, isStale } = capture();
      if (options.needsProject !== false && project === "") {
        patch({ error: options.noProjectText ?? text("research.pickProjectFirst") });
        return;
      }
      const fail = (err: unknown) => {
        if (!isStale()) patch({ error: failureText(err) });
      };
      patch((prev) => ({ running: [...prev.running, key], ...(options.keepError ? {} : { error: "" }) }));
      let then: void | (() => Promise<void>) = undefined;
      try {
        then = await body(project, isStale);
      } catch (err) {
        fail(err);
      } finally {
        patch((prev) => {
          const running = [...prev.running];
          running.splice(running.indexOf(key), 1);
          return { running };
        });
      }
      if (then && !isStale()) await then().catch(fail);
    },
    [capture, patch],
  );

  /** A refused answer on the error line. */
  const refuse = useCallback((response: EngineResponse, more: Partial<FindState> = {}) => {
    patch({ error: engineErrorText(response.error), ...more });
  }, [patch]);
  const showAnswer = useCallback((status: string, data: unknown) => patch({ status, preview: previewText(data) }), [patch]);

  // Search links.

  const buildRef = useRef(0);
  /** The run of the build in flight, or null. */
  const buildingRunRef = useRef<number | null>(null);

  const build = useCallback(
    () =>
      run(
        "build",
        async (project, isStale) => {
          const id = ++buildRef.current;
          buildingRunRef.current = runRef.current;
          patch({ showDocuments: false });
          try {
            const response = await duringRun(text("research.building"), (run) => findPlan(project, run));
            // Only the newest build of this run may change the links.
            if (isStale() || id !== buildRef.current) return;
            if (!response.ok) {
              removeFindPlanCache();
              refuse(response, { subjects: [], index: 0, preview: "" });
              return;
            }
            const outcome = planOutcome(readFindPlan(response.data));
            if (outcome.kind === "nobody") {
              removeFindPlanCache();
              patch({ subjects: [], index: 0, playbookDir: outcome.playbookDir, status: "", preview: "", showDocuments: true, error: outcome.error });
              return;
            }
            // The cache is written by the effect below, as for every change of the links.
            patch({ subjects: outcome.subjects, index: outcome.index, playbookDir: outcome.playbookDir, preview: "", status: outcome.status });
          } catch (err) {
            // A failed call is a failed build too: the cached links go.
            if (!isStale() && id === buildRef.current) removeFindPlanCache();
            throw err;
          } finally {
            if (id === buildRef.current) buildingRunRef.current = null;
          }
        },
        { noProjectText: text("research.pickProjectOnHome") },
      ),
    [run, patch, refuse, duringRun],
  );

  // The automatic build: a project change, an opening of Find and the "ovix:auto-find" event
  // can all come for one request (Home's "Find records" sends the event, then opens Find).
  // They are gathered into one check on the next turn, so one request builds once.
  const openings = useRef(0);
  const checkPending = useRef(false);
  const autoCheck = useCallback(() => {
    checkPending.current = false;
    const project = projectRef.current;
    if (project === "") return;
    if (takeAutoFind()) {
      removeFindPlanCache();
      void build();
      return;
    }
    if (openings.current === 0 || buildingRunRef.current === runRef.current) return;
    if (loadFindPlanCache(project).fresh) return;
    removeFindPlanCache();
    void build();
  }, [build]);
  const scheduleAutoCheck = useCallback(() => {
    if (checkPending.current) return;
    checkPending.current = true;
    setTimeout(autoCheck, 0);
  }, [autoCheck]);

  useEffect(() => {
    // A stale cache found on the change is removed.
    const load = loadFindPlanCache(projectId);
    if (load.cache !== null && !load.fresh) removeFindPlanCache();
    scheduleAutoCheck();
  }, [projectId, scheduleAutoCheck]);
  useFindOpened(() => {
    openings.current++;
    scheduleAutoCheck();
  });
  useEffect(() => {
    window.addEventListener(AUTO_FIND_EVENT, scheduleAutoCheck);
    return () => window.removeEventListener(AUTO_FIND_EVENT, scheduleAutoCheck);
  }, [scheduleAutoCheck]);

  const { subjects, index, playbookDir } = state;
  useEffect(() => {
    if (projectId !== "" && subjects.length > 0) saveFindPlanCache({ projectId, subjects, selectedIndex: index, playbookDir });
  }, [projectId, subjects, index, playbookDir]);

  const openLink = useCallback(
    async (link: FindOpenUrl, check: boolean) => {
      const { project, isStale } = capture();
      try {
        await openResearchUrl(link.url);
        if (isStale()) return;
        if (check && project !== "") writeAssistiveFind({ url: link.url, label: link.label, projectId: project });
        patch({ error: "", status: check ? text("research.openedCheck", { label: link.label }) : text("research.opened") });
        const now = stateRef.current;
        if (project !== "" && now.subjects.length > 0) {
          saveFindPlanCache({ projectId: project, subjects: now.subjects, selectedIndex: now.index, playbookDir: now.playbookDir });
        }
        if (check && project !== "") openScreen("inbox", project);
      } catch (err) {
        if (!isStale()) patch({ error: text("research.openFailed", { message: failureText(err) }) });
      }
    },
    [capture, patch, openScreen],
  );

  const addToTree = (force: boolean) =>
    run(
      "add",
      async (project, isStale) => {
        const subject = stateRef.current.subjects[stateRef.current.index];
        if (!subject) return;
        patch({ duplicate: null });
        const response = await duringRun(text("research.adding"), (run) =>
          truthProposePerson(project, { name: subject.name, place: subject.place, birthYear: subject.birthYear, force }, run),
        );
        if (isStale()) return;
        if (!response.ok) {
          const already = parseAlreadyMessage(response.error?.message ?? "") ?? parseAlreadyMessage(engineErrorText(response.error));
          if (already) patch({ duplicate: already, error: "" });
          else refuse(response);
          return;
        }
        rememberSubject(project, {
          name: subject.name,
          year: subject.birthYear === null ? "" : String(subject.birthYear),
          place: subject.place,
          status: "pending_approve",
        });
        patch({ showApprove: true, status: text("research.waitingInApprove", { name: trimText(subject.name) }) });
        statusChanged();
        openScreen("approve", project);
      },
      { noProjectText: text("research.pickProjectOnHome") },
    );

  // After a find (practice run, one-source search, practice draft): its new evidence packets
  // become proposals, and the status says what waits on Approve.
  const afterFind = (project: string, isStale: IsStale, headline: string, answer: unknown) => async () => {
    const result = await duringRun(text("research.proposing"), (run) => autoPropose(project, run));
    if (isStale()) return;
    patch({ status: findStatus(headline, result), error: findErrors(result), showApprove: result.pending > 0, preview: previewText(answer) });
    if (result.proposed > 0) statusChanged();
  };

  // The tools.

  const makeChecklist = () =>
    run(
      "playbook",
      async (project, isStale) => {
        const response = await duringRun(text("research.makingChecklist"), (run) => playbookPlan(project, run));
        if (isStale()) return;
        if (!response.ok) return refuse(response, { preview: "" });
        const plan = readPlaybookPlan(response.data);
        patch((prev) => {
          const task = suggestedTaskPath(plan, prev.taskPath);
          return { ...(task !== null ? { taskPath: task } : {}), status: checklistStatus(plan), preview: previewText(response.data) };
        });
      },
      { noProjectText: text("research.pickProjectOnHome") },
    );

  const runPractice = () =>
    run("practice", async (project, isStale) => {
      const only = trimText(stateRef.current.limitText);
      const response = await duringRun(text("research.runningPractice"), (run) =>
        playbookRun(project, { portals: "cassette", only: only === "" ? null : only }, run),
      );
      if (isStale()) return;
      if (!response.ok) return refuse(response, { preview: "" });
      const count = readCassetteRun(response.data).packetCount;
      return afterFind(project, isStale, text("research.practiceFinished", { count }), response.data);
    });

  const searchSource = async (live: boolean) => {
    if (projectRef.current === "") return patch({ error: text("research.pickProjectFirst") });
    const { portal, taskPath } = stateRef.current;
    if (portal === "fs" && isBlank(taskPath)) return patch({ error: text("research.fsNeedsTask") });
    if (live && portal === "ancestry") return patch({ error: text("research.ancestryPracticeOnly") });
    const search = () =>
      run(live ? "live" : "source", async (project, isStale) => {
        const confirmToken = live ? await issueConfirmToken() : null;
        if (isStale()) return;
        const task = trimText(taskPath);
        const response = await duringRun(text("research.searching", { portal: portalLabel(portal) }), (run) =>
          portalRun(project, { portal, mode: live ? "live" : "cassette", task: task === "" ? null : task, confirmToken }, run),
        );
        if (isStale()) return;
        if (!response.ok) return refuse(response, { preview: "" });
        const { packetId } = readPortalRun(response.data);
        return afterFind(project, isStale, portalHeadline(live, portal, packetId), response.data);
      });
    if (!live) return search();
    try {
      await confirmThen(text("research.liveQuestion", { portal: portalLabel(portal) }), search);
    } catch (err) {
      patch({ error: failureText(err) });
    }
  };

  const pick = async (kind: "task" | "image") => {
    const { isStale } = capture();
    try {
      const paths = await pickFiles(pickerOptions(kind));
      if (isStale()) return;
      const chosen = kind === "task" ? (paths.find((p) => p.toLowerCase().endsWith(".json")) ?? paths[0]) : paths[0];
      if (chosen !== undefined) patch(kind === "task" ? { taskPath: chosen } : { imagePath: chosen });
    } catch (err) {
      if (!isStale()) patch({ error: failureText(err) });
    }
  };

  const people = useMemo(() => peopleOf(snapshot, projectId), [snapshot, projectId]);

  const runDraft = () => {
    const { imagePath, htrPerson } = stateRef.current;
    if (projectRef.current === "") return patch({ error: text("research.pickProjectFirst") });
    if (isBlank(imagePath)) return patch({ error: text("research.needImage") });
    if (htrPerson === "") return patch({ error: text(people.length === 0 ? "research.needPersonNoPeople" : "research.needPerson") });
    return run("draft", async (project, isStale) => {
      patch({ status: "", preview: "" });
      const response = await duringRun(text("research.drafting"), (run) => htrSubmit(project, trimText(imagePath), { person: htrPerson }, run));
      if (isStale()) return;
      if (!response.ok) return refuse(response);
      const job = readHtrSubmit(response.data);
      if (job.transcriptPreview) patch({ hintsText: job.transcriptPreview });
      const headline = job.packetId ? text("research.draftReadyId", { packet: job.packetId }) : text("research.draftReady");
      return afterFind(project, isStale, headline, response.data);
    });
  };

  const runOnPhotos = () =>
    run("photos", async (project, isStale) => {
      const withMatch = stateRef.current.withMatch;
      patch({ status: "", preview: "", showApprove: false });
      const images = await pickFiles(pickerOptions("photos"));
      if (isStale()) return;
      if (images.length === 0) return patch({ status: text("research.noImages") });
      const response = await duringRun(text("research.runningPipeline"), (run) => pipelineRun(project, { images, withMatch }, run));
      if (isStale()) return;
      if (!response.ok) return refuse(response);
      showAnswer(pipelineHeadline(embeddedObject(response.data), withMatch), response.data);
    });

  /** Sends one request and shows a good answer under its headline (fixed, or read from the answer). */
  const simple = (
    key: string,
    doing: string,
    send: (project: string, run: RequestRun) => Promise<EngineResponse>,
    headline: string | ((data: unknown) => string),
    after?: () => void,
  ) =>
    run(key, async (project, isStale) => {
      const response = await duringRun(doing, (run) => send(project, run));
      if (isStale()) return;
      if (!response.ok) return refuse(response);
      after?.();
      showAnswer(typeof headline === "string" ? headline : headline(response.data), response.data);
    });

  const pipelineStatusNow = () => simple("pipelineStatus", text("research.readingPipeline"), pipelineStatus, text("research.pipelineStatusShown"));
  // The headline says every claim is covered only when the answer says so; otherwise it claims
  // nothing and the answer itself is shown below it.
  const auditExhibits = () =>
    simple("audit", text("research.auditing"), truthAuditExhibits, (data) => text(auditAllCovered(data) ? "research.auditCovered" : "research.auditShown"));

  const matchOnly = () => {
    const sha = normalizeSha(stateRef.current.sha);
    return run("match", async (project, isStale) => {
      if (sha.length !== 64) return patch({ error: text("research.matchNeedsSha") });
      const response = await duringRun(text("research.matching"), (run) => pipelineMatch(project, sha, run));
      if (isStale()) return;
      if (!response.ok) return refuse(response);
      showAnswer(text("research.matchShown"), response.data);
    });
  };

  const proposeCandidate = () => {
    const sha = normalizeSha(stateRef.current.sha);
    const candidateId = trimText(stateRef.current.candidateId);
    return run("candidate", async (project, isStale) => {
      if (sha.length !== 64 || candidateId === "") return patch({ error: text("research.proposeNeeds") });
      patch({ showApprove: false });
      const response = await duringRun(text("research.proposingCandidate"), (run) => truthProposeCandidate(project, sha, candidateId, run));
      if (isStale()) return;
      if (!response.ok) return refuse(response);
      patch({ showApprove: true });
      showAnswer(text("research.candidateProposed"), response.data);
      statusChanged();
    });
  };

  const checkSampleLines = () =>
    run(
      "sampleLines",
      async (project, isStale) => {
        patch({ checklistError: null, checklistRows: null });
        try {
          const response = await duringRun(text("research.checkingLines"), (run) => findChecklist(project, run));
          if (isStale()) return;
          if (!response.ok) {
            const failure = engineErrorText(response.error);
            return patch({ checklistError: failure, status: text("research.checklistFailed", { text: failure }) });
          }
          const rows = readFindChecklist(response.data);
          if (rows === null) {
            const message = text("research.checklistExpectedArray");
            return patch({ checklistError: message, status: text("research.checklistParseError", { message }) });
          }
          patch({ checklistRows: rows, status: text("research.checklistRows", { count: rows.length }) });
        } catch (err) {
          if (isStale()) return;
          const message = failureText(err);
          patch({ checklistError: message, status: text("research.checklistCallError", { message }) });
        }
      },
      { keepError: true },
    );

  const suggestHints = () => {
    const hints = trimText(stateRef.current.hintsText);
    if (hints === "") return patch({ error: text("research.hintsNeedText") });
    return run(
      "hints",
      async (_project, isStale) => {
        patch({ status: "", preview: "" });
        const response = await duringRun(text("research.suggestingHints"), (run) => tintAnnotate(hints, { mode: "mock" }, run));
        if (isStale()) return;
        if (!response.ok) return refuse(response);
        const annotation = readAnnotate(response.data);
        const preview = annotation.lines.length > 0 ? annotation.lines.join("\n") : previewText(response.data);
        patch({ status: annotationStatus(annotation), preview });
      },
      { needsProject: false },
    );
  };

  // What the panels of the Advanced area share with the screen.
  const busy = state.running.length > 0;
  const runAction = useCallback<FindShared["runAction"]>(
    (body, options) => run("citizenship", (_project, isStale) => body(isStale), { noProjectText: options?.noProjectText }),
    [run],
  );
  const setError = useCallback((error: string) => patch({ error }), [patch]);
  const setStatus = useCallback((status: string) => patch({ status }), [patch]);
  const clearPreview = useCallback(() => patch({ preview: "" }), [patch]);
  const setPlaybookDir = useCallback((dir: string | null) => patch({ playbookDir: dir }), [patch]);
  const shared = useMemo<FindShared>(
    () => ({
      projectId,
      busy,
      runNumber: state.runNumber,
      runAction,
      duringRun,
      setError,
      setStatus,
      showAnswer,
      clearPreview,
      playbookDir,
      setPlaybookDir,
    }),
    [projectId, busy, state.runNumber, runAction, duringRun, setError, setStatus, showAnswer, clearPreview, playbookDir, setPlaybookDir],
  );

  const view = researchView({ projectId, busy, state, active: recallSubject(projectId), people });
  const isRunning = (key: string) => state.running.includes(key);

  return {
    projectId,
    state,
    /** The status line as shown: what a run of the screen is doing while it is out. */
    statusLine: runLine ?? state.status,
    view,
    people,
    busy,
    isRunning,
    shared,
    chooseProject: setProject,
    actions: {
      build,
      checkSampleLines,
      openLink,
      chooseSubject: (i: number) => patch({ index: i, duplicate: null }),
      addToTree: () => addToTree(false),
      addAnyway: () => addToTree(true),
      dismissDuplicate: () => patch({ duplicate: null }),
      openDocuments: () => openScreen("inbox", projectId),
      openApprove: () => openScreen("approve", projectId),
      makeChecklist,
      runPractice,
      practiceSource: () => searchSource(false),
      liveSource: () => searchSource(true),
      pickTask: () => pick("task"),
      chooseImage: () => pick("image"),
      runDraft,
      runOnPhotos,
      pipelineStatus: pipelineStatusNow,
      auditExhibits,
      matchOnly,
      proposeCandidate,
      suggestHints,
      set: {
        portal: (portal: Portal) => patch({ portal }),
        taskPath: (taskPath: string) => patch({ taskPath }),
        imagePath: (imagePath: string) => patch({ imagePath }),
        htrPerson: (htrPerson: string) => patch({ htrPerson }),
        limitText: (limitText: string) => patch({ limitText }),
        hintsText: (hintsText: string) => patch({ hintsText }),
        withMatch: (withMatch: boolean) => patch({ withMatch }),
        sha: (sha: string) => patch({ sha }),
        candidateId: (candidateId: string) => patch({ candidateId }),
      },
    },
  };
}

export type ResearchModel = ReturnType<typeof useResearch>;
