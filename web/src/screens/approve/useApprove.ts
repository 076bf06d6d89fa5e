// State and engine calls of the Approve screen. The queue is a keyed read of the project's pending
// suggestions (workflow/engineRead): read on opening and on a project change as a background read,
// again by "Refresh queue" and after each approval or rejection as the user's. Every action is a
// run of the screen's actions (workflow/screenActions), which keep the busy flag, the two lines,
// the question before adding and the check that an answer still belongs to the project shown.
import { useLayoutEffect, useRef, useState } from "react";
import { issueConfirmToken, revealPath } from "../../bridge/shellClient";
import type { ProjectPerson } from "../../bridge/types";
import {
  readPacket,
  readProposals,
  truthApprove,
  truthPacket,
  truthReject,
  truthReview,
  type PacketDetail,
  type Proposal,
} from "../../engine";
import { readSettings } from "../../engine/pageSettings";
import { useFrameActions, useProjectId, useStatusSnapshot } from "../../frame/frameContext";
import { deviceWord, fileManagerWord } from "../../lib/device";
import { useStableHandlers } from "../../lib/stableHandlers";
import { text } from "../../texts";
import { rememberSubject } from "../../workflow/activeSubject";
import { readFailureText, useEngineRead, type ReadState } from "../../workflow/engineRead";
import { useScreenActions, type ActionStep } from "../../workflow/screenActions";
import { addedStatus, approveQuestion, approvedSubject, evidenceStatus, folderHint, proposalCard, queueStatus, rejectedStatus } from "./model";
import type { QueueActions } from "./panels/QueuePanel";

/** Where the read of the queue stands: the list is shown only once it was read. */
/** "refreshing": read again while the list read before for the project is still shown. */
export type QueueRead = "reading" | "refreshing" | "failed" | "read";

const NO_PEOPLE: readonly ProjectPerson[] = [];
const NO_PROPOSALS: Proposal[] = [];

/** Without a project the queue is an empty list, not one being read. */
const queueReadOf = (state: ReadState): QueueRead => (state === "idle" ? "read" : state);

export function useApprove() {
  const projectId = useProjectId();
  const { setProject, openScreen, statusChanged } = useFrameActions();
  // The people come from the frame's status snapshot, read once for every screen: a failed or
  // missing read only loses their names.
  const snapshot = useStatusSnapshot();
  const people = snapshot.projectId === projectId && Array.isArray(snapshot.status?.people) ? snapshot.status.people : NO_PEOPLE;
  // As of the latest drawing: an approval names the person after the status was read again.
  const peopleRef = useRef(people);
  useLayoutEffect(() => {
    peopleRef.current = people;
  });
  const screen = useScreenActions(projectId);
  // The evidence shown, with the project it was read for: another project's is never shown.
  const [shownEvidence, setShownEvidence] = useState<{ projectId: string; packet: PacketDetail } | null>(null);
  const evidence = shownEvidence?.projectId === projectId ? shownEvidence.packet : null;
  const [treeLink, setTreeLink] = useState(false);

  // Each read of the queue ends on a line: how many suggestions wait, or why it could not be read.
  const queue = useEngineRead(projectId === "" ? null : ["truth.review", projectId], (run) => truthReview(projectId, {}, run), readProposals, {
    onOutcome: (outcome) => {
      if (outcome.kind === "read") screen.setStatus(queueStatus(outcome.data.length));
      else screen.setError(readFailureText(outcome, text("approve.reviewFailed")));
    },
  });
  const proposals = queue.data ?? NO_PROPOSALS;
  const reading = queue.state === "reading" || queue.state === "refreshing";

  // Another project starts with both lines cleared; without one they stay as they are.
  const { clearLines } = screen;
  useLayoutEffect(() => {
    if (projectId !== "") clearLines();
  }, [projectId, clearLines]);

  /** Reads the queue again within a run, after asking the frame to read the project's status again. */
  const readAgain = (during: ActionStep["during"]) => {
    statusChanged();
    return during(text("approve.refreshingQueue"), (run) => queue.reread(run));
  };

  const refresh = () => {
    if (projectId === "") return;
    void screen.run(async ({ during }) => {
      await readAgain(during);
    });
  };

  const approve = async (proposalId: string) => {
    if (projectId === "") return;
    const proposal = proposals.find((p) => p.proposal_id === proposalId);
    const card = proposal ? proposalCard(proposal, people) : undefined;
    if (card?.blocked) {
      screen.setError(card.blocked);
      return;
    }
    if (!(await screen.confirm(approveQuestion(card)))) return;
    await screen.run(async ({ project, isStale, during }) => {
      const token = await issueConfirmToken();
      const response = await during(text("approve.approving"), (run) => truthApprove(project, proposalId, "human", token, run));
      if (isStale()) return;
      if (!response.ok) {
        screen.setError(response.error?.message || text("approve.approveFailed"));
        return;
      }
      setShownEvidence(null);
      await readAgain(during);
      if (isStale()) return;
      setTreeLink(true);
      let name = text("approve.thisPerson");
      if (proposal) {
        const subject = approvedSubject(proposal, peopleRef.current);
        rememberSubject(project, subject);
        name = subject.name;
      }
      screen.setStatus(addedStatus(name));
    });
  };

  const reject = (proposalId: string) => {
    if (projectId === "") return;
    void screen.run(async ({ project, isStale, during }) => {
      const response = await during(text("approve.rejecting"), (run) => truthReject(project, proposalId, run));
      if (isStale()) return;
      if (!response.ok) {
        screen.setError(response.error?.message || text("approve.rejectFailed"));
        return;
      }
      setShownEvidence(null);
      await readAgain(during);
      if (!isStale()) screen.setStatus(rejectedStatus(proposalId));
    });
  };

  const viewEvidence = (packetId: string) => {
    if (projectId === "") return;
    void screen.run(async ({ project, isStale, during }) => {
      const response = await during(text("approve.readingEvidence"), (run) => truthPacket(project, packetId, run));
      if (isStale()) return;
      if (!response.ok) {
        screen.setError(response.error?.message || text("approve.evidenceFailed"));
        setShownEvidence(null);
        return;
      }
      const packet = readPacket(response.data);
      if (!packet) {
        screen.setError(text("approve.evidenceEmpty"));
        return;
      }
      setShownEvidence({ projectId: project, packet });
      screen.setStatus(evidenceStatus(packetId));
    });
  };

  // Shows the packet's folder in the file manager; it keeps both lines and the busy flag as they are.
  const revealFolder = () => {
    const path = evidence?.path;
    if (!path) {
      screen.setError(text("approve.noFolder"));
      return;
    }
    void screen.run(
      async ({ isStale }) => {
        await revealPath(path);
        if (!isStale()) screen.setStatus(text("approve.folderShown", { fileManager: fileManagerWord() }));
      },
      { busy: false, clear: false },
    );
  };

  // The queue's actions keep their identity, so that its cards are drawn again only when what
  // they show changes.
  const queueActions = useStableHandlers<QueueActions>({
    approve: (id) => void approve(id),
    reject,
    viewEvidence,
    goToFind: () => openScreen("research", projectId),
  });

  const busy = screen.busy || reading;
  return {
    projectId,
    busy,
    /** The actions are off: one runs, the queue is read, or an approval waits for its question's answer. */
    held: screen.held || reading,
    error: screen.error,
    status: screen.status,
    queueRead: queueReadOf(queue.state),
    proposals,
    people,
    queueActions,
    evidence,
    treeLink,
    folderHint: folderHint(readSettings().vaultRoot, deviceWord()),
    chooseProject: setProject,
    refresh,
    closeEvidence: () => setShownEvidence(null),
    revealFolder,
    goToTree: () => openScreen("tree", projectId),
  };
}
