// Projects and intake: "project.list", "intake.list".
import { isProjectId } from "../../lib/projectId";
import { isObj, firstPresent, objects, str, textOrEmpty, tryParse } from "./fields";
import { readList } from "./shapes";

export interface ProjectEntry {
  project_id: string;
  created?: string;
}

/**
 * The listed projects. An id the application would refuse (a path, markup, capitals) is left
 * out: no list may offer a project that no request can name.
 */
export function readProjects(data: unknown): ProjectEntry[] {
  const out: ProjectEntry[] = [];
  for (const item of readList(data)) {
    if (!isObj(item)) continue;
    const id = firstPresent(item, "project_id", "projectId");
    if (typeof id !== "string" || !isProjectId(id)) continue;
    const entry: ProjectEntry = { project_id: id };
    if (typeof item.created === "string") entry.created = item.created;
    out.push(entry);
  }
  return out;
}

export interface IntakeItem {
  sha256: string;
  filename: string;
  kind: string;
  declared_tier: string;
  notes?: string;
}

export interface IntakeList {
  project_id: string;
  items: IntakeItem[];
}

export function readIntakeList(data: unknown): IntakeList {
  const empty: IntakeList = { project_id: "", items: [] };
  if (!isObj(data)) return empty;
  const raw = str(data.raw);
  if (raw !== undefined && !("items" in data)) {
    const parsed = tryParse(raw);
    return parsed ? readIntakeList(parsed.value) : empty;
  }
  const items: IntakeItem[] = [];
  for (const item of objects(data.items)) {
    const sha256 = textOrEmpty(item, "sha256");
    const filename = textOrEmpty(item, "filename");
    if (sha256 === "" && filename === "") continue;
    const entry: IntakeItem = {
      sha256,
      filename,
      kind: textOrEmpty(item, "kind"),
      declared_tier: textOrEmpty(item, "declared_tier", "declaredTier"),
    };
    if (typeof item.notes === "string") entry.notes = item.notes;
    items.push(entry);
  }
  return { project_id: textOrEmpty(data, "project_id", "projectId"), items };
}
