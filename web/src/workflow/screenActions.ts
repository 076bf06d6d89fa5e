// The one way a screen acts: its one busy flag, its error line and status line, the yes/no
// question before a gated action, and each action's run with the check that its answers still
// count. A run starts with both lines cleared and holds the busy flag to its end; it does not start
// while another run holds it or a question is open (a second click before the screen could redraw
// does nothing). Its body gets the project it started for, `isStale` (true once the project has
// changed since, even back to the same one: the run must then change nothing) and `during`, which
// says on the status line what a step's requests do, or that they wait for another task.
//
// ScreenActions is the plain logic (tested as a step table); useScreenActions is the hook.
import { useLayoutEffect, useState, useSyncExternalStore } from "react";
import { askYesNo } from "../bridge/platform";
import { failureText } from "../bridge/shellClient";
import { useRunLine, type DuringRun } from "./runLine";

export interface ActionStep {
  /** The project when the run started ("" for none). */
  project: string;
  /** True once the project has changed since the run started. */
  isStale: () => boolean;
  /** Says `doing` while `call` runs; `call` gets the options to send each of its requests with. */
  during: DuringRun;
  /** The yes/no question asked within the run (see ScreenActions.confirm). */
  confirm: (question: string) => Promise<boolean>;
}

export interface RunSettings {
  /** Holds the busy flag while the run lasts (default true); a run that does not, always starts. */
  busy?: boolean;
  /** Clears both lines as the run starts (default true). */
  clear?: boolean;
  /**
   * Starts even while another run holds the busy flag or a question is open (default false): for
   * a step the screen starts by itself, not a click (an automatic build after a project change,
   * while the old project's run is still out). It holds the flag like any other run.
   */
  whileHeld?: boolean;
}

export interface ActionsView {
  busy: boolean;
  /** A question of the screen is open. */
  asking: boolean;
  error: string;
  status: string;
}

export class ScreenActions {
  /** The screen's run line (given by the hook; the plain one says nothing). */
  private during: DuringRun = (_doing, call) => call({});
  private shown: ActionsView = { busy: false, asking: false, error: "", status: "" };
  private project: string;
  private generation = 0;
  private running = 0;
  private readonly listeners = new Set<() => void>();

  constructor(
    project: string,
    private readonly ask: (question: string) => Promise<boolean> = askYesNo,
  ) {
    this.project = project;
  }

  readonly view = (): ActionsView => this.shown;

  setRunLine(during: DuringRun): void {
    this.during = during;
  }

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  /** The screen's project; a change makes every run and question still out stale. */
  setProject(project: string): void {
    if (project === this.project) return;
    this.project = project;
    this.generation++;
  }

  readonly setError = (error: string): void => this.show({ error });
  readonly setStatus = (status: string): void => this.show({ status });
  readonly clearLines = (): void => this.show({ error: "", status: "" });

  /** Whether a run holds the busy flag or a question is open. */
  held(): boolean {
    return this.running > 0 || this.shown.asking;
  }

  readonly run = async (body: (step: ActionStep) => Promise<void>, settings: RunSettings = {}): Promise<void> => {
    const holds = settings.busy !== false;
    if (holds && settings.whileHeld !== true && this.held()) return;
    const project = this.project;
    const generation = this.generation;
    const isStale = () => this.generation !== generation;
    if (holds) this.running++;
    this.show({ ...(holds ? { busy: true } : {}), ...(settings.clear === false ? {} : { error: "", status: "" }) });
    try {
      await body({ project, isStale, during: this.during, confirm: this.askNow });
    } catch (err) {
      if (!isStale()) this.show({ error: failureText(err) });
    } finally {
      if (holds) {
        this.running--;
        this.show({ busy: this.running > 0 });
      }
    }
  };

  /**
   * Asks the yes/no question before a gated action; true only on Yes while the project is still
   * the one it was asked for. While a question is open or a run holds the busy flag it asks
   * nothing (false): a run asks its own questions with its step's `confirm`. A question that
   * could not be asked puts its failure on the error line.
   */
  readonly confirm = (question: string): Promise<boolean> => (this.held() ? Promise.resolve(false) : this.askNow(question));

  private readonly askNow = async (question: string): Promise<boolean> => {
    if (this.shown.asking) return false;
    const generation = this.generation;
    this.show({ asking: true });
    try {
      return (await this.ask(question)) && this.generation === generation;
    } catch (err) {
      if (this.generation === generation) this.show({ error: failureText(err) });
      return false;
    } finally {
      this.show({ asking: false });
    }
  };

  private show(change: Partial<ActionsView>): void {
    const next = { ...this.shown, ...change };
    if (next.busy === this.shown.busy && next.asking === this.shown.asking && next.error === this.shown.error && next.status === this.shown.status) {
      return;
    }
    this.shown = next;
    for (const listener of [...this.listeners]) listener();
  }
}

export interface ScreenActionsHook {
  /** One of the screen's runs holds the busy flag. */
  busy: boolean;
  /** The actions are off: a run holds the busy flag or a question is open. */
  held: boolean;
  error: string;
  /** The status line as shown: what a run's step does while it is out, else the screen's status. */
  status: string;
  setError: (error: string) => void;
  setStatus: (status: string) => void;
  clearLines: () => void;
  run: ScreenActions["run"];
  confirm: ScreenActions["confirm"];
}

/** The screen's busy flag, lines, runs and questions, for the screen's current project. */
export function useScreenActions(projectId: string): ScreenActionsHook {
  const [actions] = useState(() => new ScreenActions(projectId));
  const [runLine, during] = useRunLine();
  useLayoutEffect(() => {
    actions.setRunLine(during);
  }, [actions, during]);
  // Before any answer that arrives after the new project's drawing can be handled.
  useLayoutEffect(() => actions.setProject(projectId), [actions, projectId]);
  // A screen's actions start idle wherever it is drawn, the build's prerender included.
  const view = useSyncExternalStore(actions.subscribe, actions.view, actions.view);
  return {
    busy: view.busy,
    held: view.busy || view.asking,
    error: view.error,
    status: runLine ?? view.status,
    setError: actions.setError,
    setStatus: actions.setStatus,
    clearLines: actions.clearLines,
    run: actions.run,
    confirm: actions.confirm,
  };
}
