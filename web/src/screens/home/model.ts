// What the Home screen shows and enables. While it is a placeholder: its heading and the
// project picker, which shows the current project.
import { text } from "../../texts";

export interface HomeView {
  heading: string;
  picker: { idPrefix: string; projectId: string };
}

export function homeView(projectId: string): HomeView {
  return { heading: text("home.title"), picker: { idPrefix: "home", projectId } };
}
