// What the Tree screen shows and enables. While it is a placeholder: its heading and the
// project picker, which shows the current project.
import { text } from "../../texts";

export interface TreeView {
  heading: string;
  picker: { idPrefix: string; projectId: string };
}

export function treeView(projectId: string): TreeView {
  return { heading: text("tree.title"), picker: { idPrefix: "tree", projectId } };
}
