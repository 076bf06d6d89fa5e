// The frame's status snapshot from one answer of ovix_project_status. An answer equal to the one
// the snapshot already holds keeps that snapshot, so a read after every navigation re-renders
// nothing when nothing changed.
import { dequal } from "dequal/lite";
import type { ProjectStatus } from "../bridge/types";
import { NO_STATUS, type StatusSnapshot } from "./frameContext";

/** The snapshot of an answer for `projectId`; a missing or failed answer is null. */
export function snapshotOf(projectId: string, answer: ProjectStatus | null): StatusSnapshot {
  if (answer === null || typeof answer !== "object") return { ...NO_STATUS, projectId };
  const count = answer.pendingProposals;
  return {
    projectId,
    hasPeople: answer.hasPeople === true,
    pending: typeof count === "number" && Number.isFinite(count) ? count : 0,
    status: answer,
  };
}

/** `previous` itself when the answer says the same of the same project, else a new snapshot. */
export function nextSnapshot(previous: StatusSnapshot, projectId: string, answer: ProjectStatus | null): StatusSnapshot {
  const next = snapshotOf(projectId, answer);
  return previous.projectId === projectId && dequal(previous.status, next.status) ? previous : next;
}
