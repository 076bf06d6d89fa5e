// What the frame offers every screen: the current project, opening a screen, the project's
// status snapshot and telling the frame that it may have changed, which screen is current, and
// the openings of Find. Screens read it with useFrame(); they get no properties.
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
  /** The answer as read: null without a project, before the first answer and after a failed read. */
  status: ProjectStatus | null;
}

export const NO_STATUS: StatusSnapshot = { projectId: "", hasPeople: false, pending: 0, status: null };

export interface FrameValue {
  /** The current project id, "" when none. */
  projectId: string;
  /** Makes a project current. Storing it (saveSelectedProject) is the caller's task. */
  setProject: (id: string) => void;
  /**
   * Opens a screen, making `projectId` current first when it is given. Opening "research"
   * tells Find's listeners (useFindOpened), also when Find is already the current screen.
   */
  openScreen: (id: ScreenId, projectId?: string) => void;
  /** The project's people or proposals may have changed: the frame reads its status again. */
  statusChanged: () => void;
  status: StatusSnapshot;
  currentScreen: ScreenId;
  isCurrent: (id: ScreenId) => boolean;
  /** Subscribes to the openings of Find; answers the function that ends the subscription. */
  onFindOpened: (listener: () => void) => () => void;
}

export const FrameContext = createContext<FrameValue | null>(null);

export function useFrame(): FrameValue {
  const value = useContext(FrameContext);
  if (!value) throw new Error("useFrame must be used within the application frame");
  return value;
}

/**
 * Calls `listener` once for every opening of Find (its navigation button, or openScreen
 * ("research", …) from another screen), after the opening has been drawn, so the listener
 * sees the project it was opened with. An opening that mounts the screen is told too. A
 * re-render never calls it.
 */
export function useFindOpened(listener: () => void): void {
  const { onFindOpened } = useFrame();
  const onOpened = useEffectEvent(listener);
  useEffect(() => onFindOpened(() => onOpened()), [onFindOpened]);
}

/** Listeners of one kind of event, told in the order they subscribed. */
export class Listeners {
  private readonly listeners = new Set<() => void>();

  subscribe(listener: () => void): () => void {
    // Each subscription is an entry of its own, even for the same function.
    const entry = () => listener();
    this.listeners.add(entry);
    return () => {
      this.listeners.delete(entry);
    };
  }

  tell(): void {
    for (const listener of [...this.listeners]) listener();
  }
}
