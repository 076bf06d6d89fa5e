// What the Find screen shares with the panels it hosts in its "Advanced" area (the citizenship
// checklist among them): its project, its busy flag, its two lines, its JSON preview, its run
// number and its playbook folder. The screen's hook builds one value of this shape per render.
import type { DuringRun } from "../../workflow/runLine";

export interface FindShared {
  /** The screen's project, "" when none. */
  projectId: string;
  /** The screen's one busy flag: every control of a hosted panel is disabled while it is set. */
  busy: boolean;
  /**
   * Increases at every project change of the screen; a hosted panel resets its own choices and
   * result when it changes.
   */
  runNumber: number;
  /**
   * Runs one engine action the way every action of the screen runs: without a project the error
   * line says `noProjectText` ("Pick a project first" when not given) and nothing runs;
   * otherwise the busy flag is set and the error line cleared, and `body` runs with `isStale`,
   * which turns true once the run number or the project changed since the start (a stale body
   * must change nothing). A failed call ends on the error line; the busy flag is cleared at the
   * end in every case.
   */
  runAction(body: (isStale: () => boolean) => Promise<void>, options?: { noProjectText?: string }): Promise<void>;
  /** Sends the engine request of `call` as the user's, the status line saying `doing` while it is out. */
  duringRun: DuringRun;
  /** Sets the error line ("" clears it). */
  setError(text: string): void;
  /** Sets the status line ("" clears it). */
  setStatus(text: string): void;
  /** Shows an answer: the status line, and the answer as short text in the JSON preview. */
  showAnswer(status: string, data: unknown): void;
  /** Empties the JSON preview. */
  clearPreview(): void;
  /** The playbook folder the screen knows (from its find plan or a checklist), or null. */
  playbookDir: string | null;
  setPlaybookDir(dir: string | null): void;
}
