// The frame's status snapshot from one answer of ovix_project_status, taken as its JSON text. An
// answer whose text is the one the snapshot was made from keeps that snapshot, so a read after
// every navigation re-renders nothing when nothing changed, and the text is neither parsed nor
// compared member by member again. The people are parsed only when a screen reads them
// (statusText.ts).
import { MAX_REPLY_BYTES, ReplyTooLarge, megabytesRoundedDown, megabytesRoundedUp } from "../bridge/transport";
import { text } from "../texts";
import type { ReadFailure, ReadOutcome } from "../workflow/engineRead";
import { NO_STATUS, type StatusSnapshot } from "./frameContext";
import { readStatusText } from "./statusText";

// The answer text each snapshot was made from.
const answerTexts = new WeakMap<StatusSnapshot, string>();

/** The snapshot of an answer's text for `projectId`; a failed read, or a text that is no answer, holds no status. */
function snapshotOf(projectId: string, answer: string | null): StatusSnapshot {
  const status = answer === null ? null : readStatusText(answer);
  const count = status?.pendingProposals;
  const snapshot: StatusSnapshot =
    status === null
      ? { ...NO_STATUS, projectId }
      : {
          projectId,
          hasPeople: status.hasPeople === true,
          pending: typeof count === "number" && Number.isFinite(count) ? count : 0,
          status,
        };
  if (answer !== null) answerTexts.set(snapshot, answer);
  return snapshot;
}

/** `previous` itself when it was made from the same text for the same project (or both failed), else a new snapshot. */
export function nextSnapshot(previous: StatusSnapshot, projectId: string, answer: string | null): StatusSnapshot {
  if (previous.projectId === projectId && (answerTexts.get(previous) ?? null) === answer) return previous;
  return snapshotOf(projectId, answer);
}

/** What the frame shows of the current project's status: the snapshot, and why it holds no people when it cannot. */
export interface FrameStatus {
  snapshot: StatusSnapshot;
  /** The line saying the project's people cannot be shown (the answer is too large), for the snapshot's project; null when none. */
  line: string | null;
}

export const NO_FRAME_STATUS: FrameStatus = { snapshot: NO_STATUS, line: null };

// The program's refusal of a status answer larger than the window takes, which says how many
// people the tree has and how large their list is (src/services/project_status.cpp).
const TREE_TOO_LARGE = /^This tree is too large to show in this window: /;

/** The line for a status read that failed because the answer is too large to show; null for any other failure. */
export function tooLargeLine(failure: ReadFailure): string | null {
  if (failure.kind !== "failed") return null;
  const error = failure.error;
  if (error instanceof ReplyTooLarge) {
    return text("frame.treeTooLarge", { size: megabytesRoundedUp(error.bytes), limit: megabytesRoundedDown(MAX_REPLY_BYTES) });
  }
  return typeof error === "string" && TREE_TOO_LARGE.test(error) ? error : null;
}

/**
 * Whether the program dropped the read because a later one asked for another project: it says
 * nothing of this project, which is read again when it is still the one shown.
 */
export function readWasDropped(failure: ReadFailure): boolean {
  return failure.kind === "failed" && typeof failure.error === "string" && failure.error.startsWith("status read dropped");
}

/** What the frame shows after an outcome of the status read of `projectId`: `previous` itself when nothing changes. */
export function nextFrameStatus(previous: FrameStatus, projectId: string, outcome: ReadOutcome<string>): FrameStatus {
  const snapshot = nextSnapshot(previous.snapshot, projectId, outcome.kind === "read" ? outcome.data : null);
  const line = outcome.kind === "read" ? null : tooLargeLine(outcome);
  return snapshot === previous.snapshot && line === previous.line ? previous : { snapshot, line };
}
