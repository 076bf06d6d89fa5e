// Find: "playbook.plan", "find.plan", "find.checklist", and the next action the engine suggests.
import { indentedJson, trimText } from "../lib/text";
import {
  isObj,
  nonBlankTextList,
  nonEmptyText,
  objects,
  objOrEmpty,
  rawTextOf,
  str,
  textList,
  textOf,
  textOrEmpty,
  textOrNull,
  type Obj,
} from "./fields";
import { send, type RunOptions } from "./send";
import { embeddedObject, readEmbeddedJson, unwrapRaw } from "./shapes";

// ---- requests -----------------------------------------------------------------------------------

export function playbookPlan(projectId: string, run?: RunOptions) {
  return send("playbook.plan", projectId, {}, run);
}

export function findPlan(projectId: string, run?: RunOptions) {
  return send("find.plan", projectId, {}, run);
}

export function findChecklist(projectId: string, run?: RunOptions) {
  return send("find.checklist", projectId, {}, run);
}

// ---- answers ------------------------------------------------------------------------------------

export interface PlaybookTask {
  task_id: string;
  portal: string;
}

export interface PlaybookPlan {
  tasks: PlaybookTask[];
  tasksDir: string | null;
  rawPreview: string | null;
}

export function readPlaybookPlan(data: unknown): PlaybookPlan {
  const rawText = rawTextOf(data);
  const dir = rawText === null ? null : /planned\s+\d+\s+tasks\s*→\s*(\S+)/i.exec(rawText);
  const embedded = readEmbeddedJson(data);
  const list: unknown[] = Array.isArray(embedded)
    ? embedded
    : isObj(embedded) && Array.isArray(embedded.tasks)
      ? embedded.tasks
      : [];
  const tasks: PlaybookTask[] = [];
  for (const item of objects(list)) {
    const id = nonEmptyText(item, "task_id", "taskId");
    if (id !== undefined) tasks.push({ task_id: id, portal: textOrEmpty(item, "portal") });
  }
  const previewSource = list.length > 0 ? list : embedded !== undefined && embedded !== null ? embedded : data;
  return {
    tasks,
    tasksDir: dir?.[1] ?? null,
    rawPreview: indentedJson(previewSource) ?? rawText,
  };
}

export interface NextAction {
  id: string;
  title: string;
  why: string;
  yearsWindow: string;
  certificateTypes: string[];
  actions: string[];
  openLinkLabels: string[];
  doneWhen: string;
  antenatiNote: string | null;
  treeTip: string | null;
}

export function readNextAction(value: unknown): NextAction | null {
  if (!isObj(value)) return null;
  const title = nonEmptyText(value, "title");
  if (title === undefined) return null;
  return {
    id: textOrEmpty(value, "id"),
    title,
    why: textOrEmpty(value, "why"),
    yearsWindow: textOrEmpty(value, "years_window"),
    certificateTypes: nonBlankTextList(value.certificate_types),
    actions: nonBlankTextList(value.actions),
    openLinkLabels: nonBlankTextList(value.open_link_labels),
    doneWhen: textOrEmpty(value, "done_when"),
    antenatiNote: nonEmptyText(value, "antenati_note") ?? null,
    treeTip: nonEmptyText(value, "tree_tip") ?? null,
  };
}

export interface FindOpenUrl {
  label: string;
  url: string;
  ladder: string;
}

export interface FindSubject {
  name: string;
  surname: string;
  place: string;
  birthYear: number | null;
  birthDate: string | null;
  openUrls: FindOpenUrl[];
  nextAction: NextAction | null;
}

export interface FindPlan {
  subjectCount: number;
  subjects: FindSubject[];
  note: string | null;
  rawPreview: string | null;
  playbookDir: string | null;
  nextAction: NextAction | null;
}

function birthYearOf(value: unknown): number | null {
  if (typeof value === "number" && Number.isFinite(value)) return value;
  if (typeof value === "string" && /^\d{4}$/.test(value)) return Number(value);
  return null;
}

function readSubject(subject: Obj): FindSubject {
  const person = objOrEmpty(subject.person);
  const place = textOrEmpty(person, "place");
  const suggestion = textOrEmpty(person, "comune_suggestion");
  const openUrls: FindOpenUrl[] = [];
  for (const link of objects(subject.open_urls)) {
    const url = str(link.url);
    if (url === undefined || !url.startsWith("https://")) continue;
    openUrls.push({ label: textOf(link, "label") ?? url, url, ladder: textOrEmpty(link, "ladder") });
  }
  return {
    name: textOf(person, "name") ?? "Unknown",
    surname: textOrEmpty(person, "surname"),
    place: trimText(place) !== "" ? trimText(place) : trimText(suggestion),
    birthYear: birthYearOf(person.birth_year),
    birthDate: nonEmptyText(person, "birth_date") ?? null,
    openUrls,
    nextAction: readNextAction(subject.next_action),
  };
}

export function readFindPlan(data: unknown): FindPlan {
  const plan = embeddedObject(data);
  const source = plan ?? {};
  const subjects = objects(source.subjects).map(readSubject);
  const count = source.subject_count;
  return {
    subjectCount: typeof count === "number" ? count : subjects.length,
    subjects,
    note: textOrNull(source, "note"),
    rawPreview: indentedJson(plan ?? data),
    playbookDir: textOrNull(objOrEmpty(source.paths), "playbook_dir"),
    nextAction: readNextAction(source.next_action) ?? subjects[subjects.length - 1]?.nextAction ?? null,
  };
}

export function isSearchableSubject(subject: Pick<FindSubject, "name" | "surname" | "place">): boolean {
  const name = trimText(subject.name);
  if (name === "" || name.toLowerCase() === "unknown") return false;
  if (trimText(subject.surname).toLowerCase() === "unknown") return false;
  const place = trimText(subject.place);
  if (place !== "" && (/\b(in|at|born|about)\b/i.test(place) || /^\d{4}/.test(place))) return false;
  return true;
}

export interface FindChecklistRow {
  id: string;
  text: string;
  label: string;
  action: "transkribus_queue" | "skip";
  verdict: "candidate";
  needsHuman: boolean;
  checks: Obj;
  reasons: string[];
  writesTruth: false;
}

/**
 * The rows of "find.checklist", or null when the answer is not a JSON list. Every row stays a
 * candidate that a person must look at: whatever the engine says, the verdict is "candidate",
 * an unknown action becomes "skip" and no row writes the tree.
 */
export function readFindChecklist(data: unknown): FindChecklistRow[] | null {
  const list = unwrapRaw(data);
  if (!Array.isArray(list)) return null;
  const rows: FindChecklistRow[] = [];
  list.forEach((item, index) => {
    if (!isObj(item)) return;
    const action = item.action === "transkribus_queue" ? "transkribus_queue" : "skip";
    const needsHuman = typeof item.needs_human === "boolean" ? item.needs_human : typeof item.needsHuman === "boolean" ? item.needsHuman : true;
    rows.push({
      id: textOf(item, "id") ?? `line-${index + 1}`,
      text: textOrEmpty(item, "text"),
      label: textOf(item, "label") ?? "junk",
      action,
      verdict: "candidate",
      needsHuman,
      checks: objOrEmpty(item.checks),
      reasons: textList(item.reasons),
      writesTruth: false,
    });
  });
  return rows;
}
