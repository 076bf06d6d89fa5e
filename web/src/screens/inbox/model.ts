// What the Documents screen shows and enables. While it is a placeholder: its heading and the
// project picker, which shows the current project.
import { text } from "../../texts";

export interface InboxView {
  heading: string;
  picker: { idPrefix: string; projectId: string };
}

export function inboxView(projectId: string): InboxView {
  return { heading: text("inbox.title"), picker: { idPrefix: "inbox", projectId } };
}
