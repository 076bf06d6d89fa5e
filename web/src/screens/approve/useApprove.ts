// State, engine calls and late-answer guards of the Approve screen. Every action that uses the
// busy flag takes a new run number; an answer is used only while its run is the latest and the
// project is still the one it was asked for.
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";
import { unattachedReason } from "../../bridge/engineTexts";
import { type PacketDetail, type Proposal, readPacket, readProposals, truthApprove, truthPacket, truthReject, truthReview } from "../../engine";
import { BACKGROUND, failureText, issueConfirmToken, revealPath } from "../../bridge/shellClient";
import type { EngineResponse, ProjectPerson } from "../../bridge/types";
import { confirmThen } from "../../frame/confirm";
import { useFrameActions, useProjectId, useStatusSnapshot } from "../../frame/frameContext";
import { deviceWord, fileManagerWord } from "../../lib/device";
import { useStableHandlers } from "../../lib/stableHandlers";
import { readSettings } from "../../engine/pageSettings";
import { text } from "../../texts";
import { rememberSubject } from "../../workflow/activeSubject";
import { useRunLine } from "../../workflow/runLine";
import { approveQuestion, approvedSubject, folderHint, queueStatus } from "./model";
import type { QueueActions } from "./panels/QueuePanel";

interface Run {
  live: () => boolean;
  end: () => void;
}

/** Where the read of the queue stands: the list is shown only once it was read. */
/** "refreshing": read again while the list read before for the project is still shown. */
export type QueueRead = "reading" | "refreshing" | "failed" | "read";

const NO_PEOPLE: readonly ProjectPerson[] = [];

export function useApprove() {
  const projectId = useProjectId();
  const { setProject, openScreen, statusChanged } = useFrameActions();
  // The people come from the frame's status snapshot, read once for every screen: a failed or
  // missing read only loses their names.
  const snapshot = useStatusSnapshot();
  const people = snapshot.projectId === projectId && Array.isArray(snapshot.status?.people) ? snapshot.status.people : NO_PEOPLE;
  const peopleRef = useRef(people);
  useLayoutEffect(() => {
    peopleRef.current = people;
  });
  const [proposals, setProposals] = useState<Proposal[]>([]);
  const [queueRead, setQueueRead] = useState<QueueRead>(projectId === "" ? "read" : "reading");
  // Whether the list shown was read for this project (a new project's first read shows none).
  const [listRead, setListRead] = useState(false);
  const [runLine, duringRun] = useRunLine();
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [status, setStatus] = useState<string | null>(null);
  const [evidence, setEvidence] = useState<PacketDetail | null>(null);
  const [treeLink, setTreeLink] = useState(false);
  const run = useRef(0);
  const currentProject = useRef(projectId);
  // Set from the first click of "Add to tree" until that approval has ended, its question
  // included: a second click meanwhile (before the screen could redraw) does nothing.
  const approving = useRef(false);
  const [asking, setAsking] = useState(false);

  /** Takes a new run number; answers the check that the run's answers still count, and its end. */
  const start = useCallback((project: string): Run => {
    const id = ++run.current;
    return {
      live: () => id === run.current && project === currentProject.current,
      end: () => {
        if (id === run.current) setBusy(false);
      },
    };
  }, []);

  /** Starts an action that holds the busy flag: both lines are cleared. */
  const begin = (project: string): Run => {
    setBusy(true);
    setError(null);
    setStatus(null);
    return start(project);
  };

  /**
   * Reads the pending suggestions. `rereadStatus` first asks the frame to read the project's
   * status again (the people it names may have changed); the frame reads it itself when the
   * project or the screen changes. The caller shows the queue as being read.
   */
  const readQueue = useCallback(
    (project: string, live: () => boolean, rereadStatus: boolean, review = () => truthReview(project)): Promise<void> => {
      if (rereadStatus) statusChanged();
      return review()
        .then((response) => {
          if (!live()) return;
          if (!response.ok) {
            setError(response.error?.message || text("approve.reviewFailed"));
            setProposals([]);
            setListRead(false);
            setQueueRead("failed");
            return;
          }
          const list = readProposals(response.data);
          setProposals(list);
          setListRead(true);
          setQueueRead("read");
          setStatus(queueStatus(list.length));
        })
        .catch((err: unknown) => {
          if (live()) {
            setProposals([]);
            setListRead(false);
            setQueueRead("failed");
          }
          throw err;
        });
    },
    [statusChanged],
  );

  const readQueueRun = useCallback(
    (project: string, { live, end }: Run, rereadStatus: boolean, review?: () => Promise<EngineResponse>) =>
      readQueue(project, live, rereadStatus, review)
        .catch((err: unknown) => {
          if (live()) setError(failureText(err));
        })
        .finally(end),
    [readQueue],
  );

  // A new project (and the first opening) reads its queue; without a project the lists empty and
  // the lines stay as they are.
  const [queueFor, setQueueFor] = useState<string | null>(null);
  if (queueFor !== projectId) {
    setQueueFor(projectId);
    setListRead(false);
    if (projectId === "") {
      setBusy(false);
      setProposals([]);
      setQueueRead("read");
    } else {
      setBusy(true);
      setQueueRead("reading");
      setError(null);
      setStatus(null);
    }
  }
  useEffect(() => {
    currentProject.current = projectId;
    const queueRun = start(projectId);
    // The read of an opening: nobody asked for it.
    if (projectId !== "") void readQueueRun(projectId, queueRun, false, () => truthReview(projectId, {}, BACKGROUND));
  }, [projectId, start, readQueueRun]);

  const refresh = () => {
    if (projectId === "" || approving.current) return;
    setQueueRead("reading");
    const project = projectId;
    void readQueueRun(project, begin(project), true, () => duringRun(text("approve.refreshingQueue"), (run) => truthReview(project, {}, run)));
  };

  const approve = async (proposalId: string) => {
    const project = projectId;
    if (project === "" || approving.current) return;
    const proposal = proposals.find((p) => p.proposal_id === proposalId);
    const blocked = proposal ? unattachedReason(proposal.xref) : null;
    if (blocked) {
      setError(blocked);
      return;
    }
    approving.current = true;
    setAsking(true);
    try {
      await confirmThen(approveQuestion(proposal, people), async () => {
        // The project changed while the question was open: the answer was for another project.
        if (project !== currentProject.current) return;
        const { live, end } = begin(project);
        try {
          const token = await issueConfirmToken();
          const response = await duringRun(text("approve.approving"), (run) => truthApprove(project, proposalId, "human", token, run));
          if (!live()) return;
          if (!response.ok) {
            setError(response.error?.message || text("approve.approveFailed"));
            return;
          }
          setEvidence(null);
          setQueueRead("reading");
          await readQueue(project, live, true);
          if (!live()) return;
          setTreeLink(true);
          let name = text("approve.thisPerson");
          if (proposal) {
            const subject = approvedSubject(proposal, peopleRef.current);
            rememberSubject(project, subject);
            name = subject.name;
          }
          setStatus(text("approve.added", { name }));
        } catch (err) {
          if (live()) setError(failureText(err));
        } finally {
          end();
        }
      });
    } catch (err) {
      // The question itself could not be asked: nothing was sent.
      if (project === currentProject.current) setError(failureText(err));
    } finally {
      approving.current = false;
      setAsking(false);
    }
  };

  const reject = async (proposalId: string) => {
    const project = projectId;
    if (project === "" || approving.current) return;
    const { live, end } = begin(project);
    try {
      const response = await duringRun(text("approve.rejecting"), (run) => truthReject(project, proposalId, run));
      if (!live()) return;
      if (!response.ok) {
        setError(response.error?.message || text("approve.rejectFailed"));
        return;
      }
      setEvidence(null);
      setQueueRead("reading");
      await readQueue(project, live, true);
      if (live()) setStatus(text("approve.rejected", { id: proposalId }));
    } catch (err) {
      if (live()) setError(failureText(err));
    } finally {
      end();
    }
  };

  const viewEvidence = async (packetId: string) => {
    const project = projectId;
    if (project === "" || approving.current) return;
    const { live, end } = begin(project);
    try {
      const response = await duringRun(text("approve.readingEvidence"), (run) => truthPacket(project, packetId, run));
      if (!live()) return;
      if (!response.ok) {
        setError(response.error?.message || text("approve.evidenceFailed"));
        setEvidence(null);
        return;
      }
      const packet = readPacket(response.data);
      if (!packet) {
        setError(text("approve.evidenceEmpty"));
        return;
      }
      setEvidence(packet);
      setStatus(text("approve.evidenceStatus", { id: packetId }));
    } catch (err) {
      if (live()) setError(failureText(err));
    } finally {
      end();
    }
  };

  // Shows the packet's folder in the file manager; it keeps both lines and the busy flag as they are.
  const revealFolder = async () => {
    const path = evidence?.path;
    if (!path) {
      setError(text("approve.noFolder"));
      return;
    }
    const project = projectId;
    try {
      await revealPath(path);
      if (project === currentProject.current) setStatus(text("approve.folderShown", { fileManager: fileManagerWord() }));
    } catch (err) {
      if (project === currentProject.current) setError(failureText(err));
    }
  };

  // The queue's actions keep their identity, so that its cards are drawn again only when what
  // they show changes.
  const queueActions = useStableHandlers<QueueActions>({
    approve: (id) => void approve(id),
    reject: (id) => void reject(id),
    viewEvidence: (id) => void viewEvidence(id),
    goToFind: () => openScreen("research", projectId),
  });

  return {
    projectId,
    busy,
    /** The actions are off: one runs, or an approval waits for its question's answer. */
    held: busy || asking,
    error,
    status: runLine ?? status,
    queueRead: queueRead === "reading" && listRead ? "refreshing" : queueRead,
    proposals,
    people,
    queueActions,
    evidence,
    treeLink,
    folderHint: folderHint(readSettings().vaultRoot, deviceWord()),
    chooseProject: setProject,
    refresh,
    closeEvidence: () => setEvidence(null),
    revealFolder: () => void revealFolder(),
    goToTree: () => openScreen("tree", projectId),
  };
}
