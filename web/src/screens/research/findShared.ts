// What the sections of the Find screen share: its project, its busy flag and two lines (the
// screen's actions, workflow/screenActions), its JSON preview and its playbook folder, and the
// one way each of its engine actions runs. The citizenship checklist, hosted in the screen's
// "Advanced" area, gets FindShared; the screen's own sections get FindSection, which adds the
// screen's state.
import type { EngineResponse } from "../../bridge/types";
import type { DuringRun } from "../../workflow/runLine";
import type { ActionStep } from "../../workflow/screenActions";
import type { FindState } from "./model";

/**
 * What an action's body may answer: a step that runs once the action has ended and its busy flag
 * is off (a find's automatic proposal), with the run line to send its requests with.
 */
export type FollowUp = (during: DuringRun) => Promise<void>;

export interface ActOptions {
  /** The error line without a project ("Pick a project first" when not given). */
  noProjectText?: string;
  /** False: runs without a project too (the Italian hints). */
  needsProject?: boolean;
  /** Leaves the error line as it is (the sample-line checklist has a panel of its own). */
  keepError?: boolean;
  /** Starts even while another action holds the busy flag (an automatic build). */
  whileHeld?: boolean;
}

export interface FindShared {
  /** The screen's project, "" when none. */
  projectId: string;
  /** The screen's actions are off (one holds the busy flag, or a question is open). */
  busy: boolean;
  /**
   * Runs one engine action the way every action of the screen runs: without a project the error
   * line says so and nothing runs; otherwise the busy flag is held, the error line cleared (the
   * status line stays until the outcome sets it) and `body` runs with the step of
   * useScreenActions: after each `await`, it returns when `isStale()`. A failure thrown ends on
   * the error line. What `body` answers runs after the busy flag is off.
   */
  act: (key: string, body: (step: ActionStep) => Promise<void | FollowUp>, options?: ActOptions) => Promise<void>;
  /** The yes/no question before a gated action: true only on Yes (see useScreenActions). */
  confirm: (question: string) => Promise<boolean>;
  /**
   * A step that keeps the busy flag and both lines as they are (opening a link, a file picker,
   * revealing a folder); a failure thrown ends on the error line.
   */
  quiet: (body: (step: ActionStep) => Promise<void>) => Promise<void>;
  /** Whether the action of this key runs (its button shows the spinner). */
  isRunning: (key: string) => boolean;
  setError: (text: string) => void;
  setStatus: (text: string) => void;
  /** Shows an answer: the status line, and the answer as short text in the JSON preview. */
  showAnswer: (status: string, data: unknown) => void;
  clearPreview: () => void;
  /** The playbook folder the screen knows (from its find plan or a checklist), or null. */
  playbookDir: string | null;
  setPlaybookDir: (dir: string | null) => void;
}

export interface FindSection extends FindShared {
  state: FindState;
  patch: (change: Partial<FindState> | ((prev: FindState) => Partial<FindState>)) => void;
  /** A refused answer on the error line, with the state changes the step names. */
  refuse: (response: EngineResponse, more?: Partial<FindState>) => void;
  /** The follow-up of a find: its new evidence packets proposed, the status saying what waits. */
  afterFind: (step: ActionStep, headline: string, answer: unknown) => FollowUp;
}
