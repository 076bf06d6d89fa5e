import { isProjectId } from "../lib/projectId";
import { trimText } from "../lib/text";
import { text } from "../texts";

/** Why a project id would be refused by the application, or null when it is fine. */
export function projectIdProblem(id: string): string | null {
  return isProjectId(trimText(id)) ? null : text("project.idProblem");
}
