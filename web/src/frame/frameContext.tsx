// What the frame offers every screen, in four contexts so that a screen re-renders only when
// what it reads changes:
// - the frame's actions (one object for the life of the frame): useFrameActions();
// - the current project: useProjectId();
// - the project's status snapshot: useStatusSnapshot();
// - whether the screen's own pane is the one shown: useIsCurrentPane().
// A navigation changes only the last one, and only for the two panes it hides and shows; the
// screens themselves are memoised, so the frame's own render does not reach them. Screens get no
// properties.
import { createContext, useContext, useEffect, useEffectEvent } from "react";
import type { ProjectStatus } from "../bridge/types";
import type { ScreenId } from "./navigation";

/** The current project's status as the frame last read it (ovix_project_status). */
export interface StatusSnapshot {
  /** The project the snapshot was read for; "" when there is none. */
  projectId: string;
  hasPeople: boolean;
  /** Pending proposals; 0 when the answer held no number. */
  pending: number;
  /**
   * The answer as read: null without a project, before the first answer and after a failed read.
   * Its counts are read with the answer; its people, projectId and vaultRoot are parsed when
   * first read, once, so a screen that needs the people pays for them and the others do not.
   */
  status: ProjectStatus | null;
}

export const NO_STATUS: StatusSnapshot = { projectId: "", hasPeople: false, pending: 0, status: null };

export interface FrameActions {
  /** Makes a project current. Storing it (saveSelectedProject) is the caller's task. */
  setProject: (id: string) => void;
  /**
   * Opens a screen, making `projectId` current first when it is given. Opening "research"
   * tells Find's listeners (useFindOpened), also when Find is already the current screen.
   */
  openScreen: (id: ScreenId, projectId?: string) => void;
  /** The project's people or proposals may have changed: the frame reads its status again. */
  statusChanged: () => void;
  /** Subscribes to the openings of Find; answers the function that ends the subscription. */
  onFindOpened: (listener: () => void) => () => void;
}

export const FrameActionsContext = createContext<FrameActions | null>(null);
export const ProjectContext = createContext<string | null>(null);
export const StatusContext = createContext<StatusSnapshot | null>(null);
/** Given by the frame around each pane: whether that pane is the one shown. */
export const PaneContext = createContext<boolean | null>(null);

function required<T>(value: T | null): T {
  if (value === null) throw new Error("frame hooks must be used within the application frame");
  return value;
}

/** The frame's actions; the same object for the life of the frame. */
export function useFrameActions(): FrameActions {
  return required(useContext(FrameActionsContext));
}

/** The current project id, "" when none. */
export function useProjectId(): string {
  return required(useContext(ProjectContext));
}

/**
 * The project's status snapshot. A read whose answer equals the previous one keeps the same
 * snapshot object, so nothing that reads it re-renders.
 */
export function useStatusSnapshot(): StatusSnapshot {
  return required(useContext(StatusContext));
}

/** Whether the pane of the screen that calls it is the one shown (a hidden screen stays mounted). */
export function useIsCurrentPane(): boolean {
  return required(useContext(PaneContext));
}

/**
 * Calls `listener` once for every opening of Find (its navigation button, or openScreen
 * ("research", …) from another screen), after the opening has been drawn, so the listener
 * sees the project it was opened with. An opening that mounts the screen is told too. A
 * re-render never calls it.
 */
export function useFindOpened(listener: () => void): void {
  const { onFindOpened } = useFrameActions();
  const onOpened = useEffectEvent(listener);
  useEffect(() => onFindOpened(() => onOpened()), [onFindOpened]);
}

/**
 * Listeners of one kind of event, told in the order they subscribed. An event told while nobody
 * listens (Find's opening that mounts it, while its code is still loading) is kept and told to
 * the first listeners once they have subscribed, after the effects of that drawing have run.
 */
export class Listeners {
  private readonly listeners = new Set<() => void>();
  private pending = false;

  subscribe(listener: () => void): () => void {
    // Each subscription is an entry of its own, even for the same function.
    const entry = () => listener();
    this.listeners.add(entry);
    if (this.pending) queueMicrotask(() => this.tellPending());
    return () => {
      this.listeners.delete(entry);
    };
  }

  tell(): void {
    if (this.listeners.size === 0) {
      this.pending = true;
      return;
    }
    for (const listener of [...this.listeners]) listener();
  }

  private tellPending(): void {
    if (!this.pending || this.listeners.size === 0) return;
    this.pending = false;
    this.tell();
  }
}
