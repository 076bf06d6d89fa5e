// The Documents screen's state, in its sections: the project's documents (useIntakeList), the
// saved note (useSavedNote), the find plan's next step (a keyed read here), the working panel
// (useDocumentWork), the capture panels (useCapture), adding files (useAddFiles) and saving
// (useSaving). Reads are keyed by the project (workflow/engineRead), so an answer for a project
// left is never shown; every action is a run of the screen's actions (workflow/screenActions),
// which keep the one busy flag, the two lines and the check that the project is still the same.
import { useEffect, useEffectEvent, useLayoutEffect, useMemo, useRef, useState } from "react";
import { BACKGROUND } from "../../bridge/shellClient";
import { findPlan, readFindPlan, type NextAction } from "../../engine";
import { readSettings } from "../../engine/pageSettings";
import { useFrameActions, useIsCurrentPane, useProjectId, useStatusSnapshot } from "../../frame/frameContext";
import { currentPlatformTexts } from "../../lib/device";
import { useStableHandlers } from "../../lib/stableHandlers";
import { text } from "../../texts";
import { recallSubject } from "../../workflow/activeSubject";
import { useRead } from "../../workflow/engineRead";
import { waitingLine } from "../../workflow/runLine";
import { useScreenActions, type ActionStep } from "../../workflow/screenActions";
import { cachedDocuments, isTextLike } from "./documents";
import { inboxView, nextActionOf, ocrOffered } from "./model";
import { useAddFiles } from "./useAddFiles";
import { useCapture } from "./useCapture";
import { useDocumentWork } from "./useDocumentWork";
import { useIntakeList } from "./useIntakeList";
import { useSaving } from "./useSaving";
import { useSavedNote } from "./useSavedNote";

/** Which of the screen's actions runs: the busy flag is one, the buttons say which. */
type Running = "listing" | "saving" | { practice: string } | null;

export function useInbox() {
  const projectId = useProjectId();
  const { setProject, openScreen } = useFrameActions();
  const active = useIsCurrentPane();
  const screen = useScreenActions(projectId);
  const [running, setRunning] = useState<Running>(null);
  // The platform and the custom folder are read once, when the screen is made.
  const [platform] = useState(currentPlatformTexts);
  const [customFolder] = useState(() => readSettings().vaultRoot);
  const offered = ocrOffered(platform);
  // Raised by each write of the document-read cache: the file table reads it again then (and
  // with each listing), not at every render.
  const [docCacheWrites, setDocCacheWrites] = useState(0);
  const cacheWritten = () => setDocCacheWrites((n) => n + 1);
  const workPanelRef = useRef<HTMLElement>(null);
  const workHeadingRef = useRef<HTMLHeadingElement>(null);

  const act = (kind: NonNullable<Running>) => (body: (step: ActionStep) => Promise<void>) => {
    void screen.run(async (step) => {
      setRunning(kind);
      try {
        await body(step);
      } finally {
        setRunning(null);
      }
    });
  };

  // Another project starts with no error from the one before.
  const { setError } = screen;
  useLayoutEffect(() => {
    if (projectId !== "") setError("");
  }, [projectId, setError]);

  // The project's vault folder: from the frame's status snapshot once it holds one for this
  // project, else as a practice read learnt it.
  const snapshot = useStatusSnapshot();
  const [learnt, setLearnt] = useState<{ projectId: string; folder: string } | null>(null);
  const snapshotFolder = snapshot.projectId === projectId && typeof snapshot.status?.vaultRoot === "string" ? snapshot.status.vaultRoot : "";
  const vaultFolder = snapshotFolder !== "" ? snapshotFolder : learnt?.projectId === projectId ? learnt.folder : "";

  const list = useIntakeList(projectId, screen);
  // The note is read before the next step, which the plan makes from it (see the screen shown, below).
  const note = useSavedNote(projectId, active, screen);

  // The next step of the find plan, a hint: a refused read keeps the step shown.
  const plan = useRead(
    projectId === "" ? null : ["find.plan", projectId],
    (run) => findPlan(projectId, run),
    (response, previous: NextAction | null | undefined) => ({ kind: "read", data: response.ok ? nextActionOf(readFindPlan(response.data)) : (previous ?? null) }),
  );
  const nextStepAgain = () => void plan.reread(BACKGROUND);

  const work = useDocumentWork({
    projectId,
    items: list.items,
    vaultFolder,
    learnFolder: (project, folder) => setLearnt({ projectId: project, folder }),
    screen,
    practice: (sha256, body) => act({ practice: sha256 })(body),
    note,
    cacheWritten,
    panelRef: workPanelRef,
    headingRef: workHeadingRef,
  });

  const capture = useCapture({
    projectId,
    work: work.store,
    items: list.items,
    scrollMark: work.scrollMark,
    scrollToWork: work.scrollToWork,
    offered,
  });

  // Shown, the screen loads the link opened from Find (none without a project) and, unless the
  // user edits the note, reads the saved note again and then the next step. On opening and on a
  // project change both reads are out already, the step held behind the note: they are joined.
  const shown = useEffectEvent(() => {
    capture.loadAssistive(projectId);
    if (projectId === "" || note.edited()) return;
    void note.reload(BACKGROUND).then(nextStepAgain);
  });
  useEffect(() => {
    if (active) shown();
  }, [active, projectId]);

  const adding = useAddFiles({ projectId, active, screen, listing: act("listing"), list, work, capture, offered, nextStepAgain });
  const saving = useSaving({ projectId, screen, saving: act("saving"), note, work, list, nextStepAgain, cacheWritten });

  // eslint-disable-next-line react-hooks/exhaustive-deps -- the cache is read again after each write and each listing
  const cached = useMemo(() => cachedDocuments(), [docCacheWrites, list.items]);
  const stable = useStableHandlers({ openDocument: work.open });

  const isSaving = running === "saving";
  const view = inboxView({
    projectId,
    items: list.items,
    listRead: list.listRead,
    listing: list.listing || running === "listing",
    saving: isSaving,
    held: screen.held,
    practiceSha: running !== null && typeof running === "object" ? running.practice : null,
    vaultFolder,
    customFolder,
    note: note.note,
    work: work.work,
    nextAction: plan.data ?? null,
    subject: recallSubject(projectId),
    assistive: capture.state.assistive,
    paste: capture.state.paste,
    ocr: capture.state.ocr,
    dropHighlight: adding.dropHighlight,
    cached,
    platform,
  });

  // While a text file opened is read, the status line says so (unless an action speaks).
  const opening = work.selected !== undefined && isTextLike(work.selected) && (work.opened.state === "reading" || work.opened.state === "refreshing");
  const openingLine = opening
    ? work.opened.turn === "waiting"
      ? waitingLine(work.opened.behind)
      : text("inbox.readingFile", { filename: work.selected?.filename ?? "" })
    : null;

  return {
    view,
    projectId,
    note: note.note,
    status: !screen.busy && openingLine !== null ? openingLine : screen.status,
    error: screen.error,
    paste: capture.state.paste,
    saving: isSaving,
    listing: list.listing || running === "listing",
    ocrBusy: capture.state.ocr.busy,
    refs: { workPanelRef, workHeadingRef, ...capture.refs },
    chooseProject: setProject,
    actions: {
      ...capture.actions,
      ...saving,
      openFindFromNext: () => saving.openFind(projectId),
      editNote: note.edit,
      practiceExample: note.practiceExample,
      importGedcom: adding.importGedcom,
      addFiles: adding.addFiles,
      refreshList: list.refresh,
      openDocument: stable.openDocument,
      editField: work.editField,
      setChecked: work.setChecked,
      fillFromNote: work.fillFromNote,
      reveal: work.reveal,
      runPractice: work.runPractice,
      dismissDuplicate: work.dismissDuplicate,
      openApprove: () => openScreen("approve", projectId),
      closeWork: work.close,
    },
  };
}

export type InboxHook = ReturnType<typeof useInbox>;
