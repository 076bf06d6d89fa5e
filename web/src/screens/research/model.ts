// What the Find screen shows and enables. While it is a placeholder: its heading and the
// project picker, which shows the current project.
import { text } from "../../texts";

export interface ResearchView {
  heading: string;
  picker: { idPrefix: string; projectId: string };
}

export function researchView(projectId: string): ResearchView {
  return { heading: text("research.title"), picker: { idPrefix: "research", projectId } };
}
