// What the Approve screen shows and enables. While it is a placeholder: its heading and the
// project picker, which shows the current project.
import { text } from "../../texts";

export interface ApproveView {
  heading: string;
  picker: { idPrefix: string; projectId: string };
}

export function approveView(projectId: string): ApproveView {
  return { heading: text("approve.title"), picker: { idPrefix: "approve", projectId } };
}
