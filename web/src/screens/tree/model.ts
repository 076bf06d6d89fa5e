// What the Tree screen shows and enables: the empty-tree panel, the build button (off without
// people, with its tooltip) and the three actions on a built folder.
import type { StatusSnapshot } from "../../frame/frameContext";
import { text } from "../../texts";

export type TreeMode = "family" | "public";

/** The audience of a build: "public", and "family" for every other value. */
export function treeMode(value: string): TreeMode {
  return value === "public" ? "public" : "family";
}

/** The project's number of people, from the frame's status read for it; null until it is read. */
export function peopleCount(status: StatusSnapshot, projectId: string): number | null {
  if (projectId === "" || status.projectId !== projectId) return null;
  const count = status.status?.indiCount;
  return typeof count === "number" && Number.isFinite(count) ? count : null;
}

export interface TreeViewInput {
  projectId: string;
  busy: boolean;
  builtFolder: string | null;
  people: number | null;
}

export function treeView({ projectId, busy, builtFolder, people }: TreeViewInput) {
  const empty = people === 0;
  return {
    showEmpty: empty,
    buildDisabled: busy || projectId === "" || empty,
    buildTitle: empty ? text("tree.needPeople") : undefined,
    folderActions: !busy && builtFolder !== null,
  };
}
