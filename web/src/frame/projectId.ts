import { trimText } from "../lib/text";
import { text } from "../texts";

const PROJECT_ID = /^[a-z0-9][a-z0-9_-]{0,63}$/;

/** Why a project id would be refused by the application, or null when it is fine. */
export function projectIdProblem(id: string): string | null {
  return PROJECT_ID.test(trimText(id)) ? null : text("project.idProblem");
}
