// What the Find screen shows, enables and decides, from plain values: the screen's state and how
// a project change resets it, the link groups of the chosen subject, the subject labels, the
// status texts of its actions and what each action sends or refuses.
import { engineErrorText, previewText } from "../../bridge/engineTexts";
import type { EngineResponse, EngineResponseError, PickFilesOpts } from "../../bridge/types";
import {
  isSearchableSubject,
  readFindChecklist,
  type Annotation,
  type FindChecklistRow,
  type FindOpenUrl,
  type FindPlan,
  type FindSubject,
  type PlaybookPlan,
} from "../../engine";
import { DRAWN_CHARS, forDrawing, trimText } from "../../lib/text";
import { text } from "../../texts";
import { isSameSubject, parseAlreadyMessage, type ActiveSubject, type AlreadyMessage } from "../../workflow/activeSubject";
import type { AutoProposeResult } from "../../workflow/autoPropose";
import type { CacheLoad } from "./findPlanCache";

export const PORTALS = ["antenati", "ancestry", "fs"] as const;
export type Portal = (typeof PORTALS)[number];

export function portalLabel(portal: Portal): string {
  return text(`research.portal.${portal}`);
}

export interface FindState {
  /** The actions running now, by key (their buttons show the spinner). */
  running: string[];
  preview: string;
  subjects: FindSubject[];
  index: number;
  playbookDir: string | null;
  duplicate: AlreadyMessage | null;
  showApprove: boolean;
  showDocuments: boolean;
  portal: Portal;
  taskPath: string;
  imagePath: string;
  htrPerson: string;
  limitText: string;
  hintsText: string;
  withMatch: boolean;
  sha: string;
  candidateId: string;
  checklistRows: FindChecklistRow[] | null;
  checklistError: string | null;
}

export const initialFindState: FindState = {
  running: [],
  preview: "",
  subjects: [],
  index: 0,
  playbookDir: null,
  duplicate: null,
  showApprove: false,
  showDocuments: false,
  portal: "antenati",
  taskPath: "",
  imagePath: "",
  htrPerson: "",
  limitText: "",
  hintsText: text("research.hintsSample"),
  withMatch: true,
  sha: "",
  candidateId: "",
  checklistRows: null,
  checklistError: null,
};

/**
 * The state after a change of project (and at mount): the project's cached links when they are
 * fresh (else none), and everything that belonged to the old project cleared. The choices that
 * are not about a project stay: the portal, the "Limit to" and hints texts, the match box, the
 * sample-line checklist. The duplicate notice is about a person of the old project's tree, so it
 * goes too. Actions still running keep their spinners until they end. The error line is cleared
 * and the status line is `linksStatus` of the same load.
 */
export function stateForProject(prev: FindState, load: CacheLoad): FindState {
  const restored = load.fresh
    ? { subjects: load.cache.subjects, index: load.cache.selectedIndex, playbookDir: load.cache.playbookDir }
    : { subjects: [], index: 0, playbookDir: null };
  return {
    ...prev,
    ...restored,
    preview: "",
    duplicate: null,
    showApprove: false,
    showDocuments: false,
    taskPath: "",
    imagePath: "",
    htrPerson: "",
    sha: "",
    candidateId: "",
  };
}

/** The status line after a change of project: says that the cached links are back, else nothing. */
export function linksStatus(load: CacheLoad): string {
  return load.fresh ? text("research.linksStillHere") : "";
}

// Subjects and their links.

export function firstWord(name: string): string {
  return trimText(name).split(/\s+/)[0] ?? "";
}

/** "{name} · {place} · {birth year}", the parts it lacks left out. */
export function subjectLabel(subject: Pick<FindSubject, "name" | "place" | "birthYear">): string {
  const parts = [trimText(subject.name), trimText(subject.place), subject.birthYear === null ? "" : String(subject.birthYear)];
  return parts
    .filter((p) => p !== "")
    .map((p) => forDrawing(p, DRAWN_CHARS.name))
    .join(text("research.partSeparator"));
}

export interface LinkGroups {
  /** Links the next action names (by label). */
  next: FindOpenUrl[];
  /** Births about two generations back. */
  climb: FindOpenUrl[];
  /** Year-filtered archive links. */
  year: FindOpenUrl[];
  /** Every link in none of the groups above: the main list. */
  other: FindOpenUrl[];
}

export function linkGroups(subject: Pick<FindSubject, "openUrls" | "nextAction">): LinkGroups {
  const labels = new Set(subject.nextAction?.openLinkLabels ?? []);
  const isNext = (l: FindOpenUrl) => labels.has(l.label);
  const isClimb = (l: FindOpenUrl) => l.ladder === "stato_civile_climb";
  const isYear = (l: FindOpenUrl) => l.ladder === "stato_civile_year";
  return {
    next: subject.openUrls.filter(isNext),
    climb: subject.openUrls.filter(isClimb),
    year: subject.openUrls.filter(isYear),
    other: subject.openUrls.filter((l) => !isNext(l) && !isClimb(l) && !isYear(l)),
  };
}

/** Whether any of the links needs the user logged in at FamilySearch or Ancestry. */
export function needsSiteLogin(links: readonly FindOpenUrl[]): boolean {
  return links.some((l) => /familysearch|ancestry/i.test(l.label));
}

export type PlanOutcome =
  | { kind: "ready"; subjects: FindSubject[]; index: number; playbookDir: string | null; status: string }
  | { kind: "nobody"; playbookDir: string | null; error: string };

/** What a good "find.plan" answer makes of the screen: the real subjects, the last one chosen. */
export function planOutcome(plan: FindPlan): PlanOutcome {
  const subjects = plan.subjects.filter(isSearchableSubject);
  if (subjects.length === 0) {
    const error = text(plan.subjects.length > 0 ? "research.unclear" : "research.noPeople");
    return { kind: "nobody", playbookDir: plan.playbookDir, error };
  }
  const index = subjects.length - 1;
  const chosen = subjects[index] as FindSubject;
  const status =
    subjects.length > 1
      ? text("research.readyMany", { count: subjects.length, name: trimText(chosen.name) })
      : text("research.readyOne", { first: firstWord(chosen.name) });
  return { kind: "ready", subjects, index, playbookDir: plan.playbookDir, status };
}

// Status texts of the actions.

/** A find's headline followed by what the automatic proposal did. */
export function findStatus(headline: string, result: AutoProposeResult): string {
  const parts = [headline];
  if (result.proposed > 0) parts.push(text("research.sentToApprove", { count: result.proposed }));
  if (result.needsPerson > 0) parts.push(text("research.needsPerson", { count: result.needsPerson }));
  parts.push(result.pending > 0 ? text("research.pendingReady", { count: result.pending }) : text("research.noPending"));
  return parts.join(text("research.partSeparator"));
}

/** The automatic proposal's first three errors, one per line ("" when none). */
export function findErrors(result: AutoProposeResult): string {
  return result.errors.slice(0, 3).join("\n");
}

/** The task file that "Make checklist" suggests for a FamilySearch search, or null. */
export function suggestedTaskPath(plan: PlaybookPlan, currentTask: string): string | null {
  if (plan.tasksDir === null || trimText(currentTask) !== "") return null;
  const task = plan.tasks.find((t) => t.portal === "fs");
  if (!task) return null;
  const dir = plan.tasksDir.endsWith("/") ? plan.tasksDir.slice(0, -1) : plan.tasksDir;
  return `${dir}/${task.task_id}.json`;
}

export function checklistStatus(plan: PlaybookPlan): string {
  const head = text("research.checklistReady", { count: plan.tasks.length });
  return plan.tasksDir === null ? head : head + text("research.savedUnder", { folder: plan.tasksDir });
}

export function portalHeadline(live: boolean, portal: Portal, packetId: string | null): string {
  const head = text(live ? "research.realSearch" : "research.practiceSearch", { portal: portalLabel(portal) });
  return packetId ? head + text("research.findPacket", { packet: packetId }) : head;
}

export function pipelineHeadline(answer: Record<string, unknown> | undefined, withMatch: boolean): string {
  const status = typeof answer?.status === "string" ? answer.status : text("research.pipelineDefaultStatus");
  let line = text("research.pipelineDone", { status });
  if (typeof answer?.job_id === "string") line += text("research.pipelineJob", { job: answer.job_id });
  if (withMatch) line += text("research.pipelineMatchOn");
  return line + text("research.pipelineTail");
}

export function annotationStatus(annotation: Annotation): string {
  const mode = annotation.mode || text("research.hintsDefaultMode");
  const head =
    annotation.entityCount > 0
      ? text("research.hintsTags", { mode, count: annotation.entityCount })
      : text("research.hintsNone", { mode });
  return head + text("research.hintsTail");
}

/** The sha256 input as sent: trimmed and lower-cased. */
export function normalizeSha(input: string): string {
  return trimText(input).toLowerCase();
}

export function shaReady(input: string): boolean {
  return normalizeSha(input).length === 64;
}

// The decisions of the actions.

const IMAGE_FILTER = { extensions: ["png", "jpg", "jpeg", "tif", "tiff", "webp"] };

/** The file picker of a research task, a document image or the pipeline's photos. */
export function pickerOptions(kind: "task" | "image" | "photos"): PickFilesOpts {
  if (kind === "task") {
    return { title: text("research.pickTaskTitle"), filters: [{ name: text("research.taskFilter"), extensions: ["json"] }] };
  }
  const title = text(kind === "image" ? "research.pickImageTitle" : "research.pickPhotosTitle");
  return { title, filters: [{ name: text("research.imagesFilter"), ...IMAGE_FILTER }] };
}

/** The "Limit to" text as a practice run sends it: trimmed, null when blank. */
export function practiceOnly(limitText: string): string | null {
  const only = trimText(limitText);
  return only === "" ? null : only;
}

/**
 * Why a search of one source cannot go, before any question is asked (the error line), or null:
 * FamilySearch needs a task file, practice and real alike; Ancestry can only be practised.
 */
export function sourceRefusal(portal: Portal, taskPath: string, live: boolean): string | null {
  if (portal === "fs" && trimText(taskPath) === "") return text("research.fsNeedsTask");
  if (live && portal === "ancestry") return text("research.ancestryPracticeOnly");
  return null;
}

/** The options of a search of one source: the mode, the trimmed task path when not blank, the token. */
export function sourceRunOptions(portal: Portal, live: boolean, taskPath: string, confirmToken: string | null) {
  const task = trimText(taskPath);
  return { portal, mode: live ? "live" : "cassette", task: task === "" ? null : task, confirmToken };
}

/** Why a practice draft cannot go (the error line), or null. */
export function draftRefusal(imagePath: string, person: string, hasPeople: boolean): string | null {
  if (trimText(imagePath) === "") return text("research.needImage");
  if (person === "") return text(hasPeople ? "research.needPerson" : "research.needPersonNoPeople");
  return null;
}

/** The task file among the picked paths: the first ending in ".json" (any case), else the first. */
export function chosenTaskPath(paths: readonly string[]): string | null {
  return paths.find((p) => p.toLowerCase().endsWith(".json")) ?? paths[0] ?? null;
}

/** The duplicate notice when a refused "truth.propose-person" reports a person already known. */
export function duplicateOf(error: EngineResponseError | undefined): AlreadyMessage | null {
  return parseAlreadyMessage(error?.message ?? "") ?? parseAlreadyMessage(engineErrorText(error));
}

/** The project's active subject once a subject was sent to Approve. */
export function sentSubject(subject: Pick<FindSubject, "name" | "place" | "birthYear">): Omit<ActiveSubject, "updatedAt"> {
  return { name: subject.name, year: subject.birthYear === null ? "" : String(subject.birthYear), place: subject.place, status: "pending_approve" };
}

/** What "Check sample lines" shows: the rows, or the error of its own panel; and the status line. */
export type SampleLines = { rows: FindChecklistRow[]; error: null; status: string } | { rows: null; error: string; status: string };

/** The sample lines of an engine answer. */
export function sampleLines(response: EngineResponse): SampleLines {
  if (!response.ok) {
    const failure = engineErrorText(response.error);
    return { rows: null, error: failure, status: text("research.checklistFailed", { text: failure }) };
  }
  const rows = readFindChecklist(response.data);
  if (rows === null) {
    const message = text("research.checklistExpectedArray");
    return { rows: null, error: message, status: text("research.checklistParseError", { message }) };
  }
  return { rows, error: null, status: text("research.checklistRows", { count: rows.length }) };
}

/** The sample lines after the call itself failed. */
export function sampleLinesFailed(message: string): SampleLines {
  return { rows: null, error: message, status: text("research.checklistCallError", { message }) };
}

/** The preview after the Italian hints: the tags one per line, else the answer as short text. */
export function hintsPreview(annotation: Annotation, data: unknown): string {
  return annotation.lines.length > 0 ? annotation.lines.join("\n") : previewText(data);
}

// What is enabled.

export type AddControl =
  | { kind: "queued" }
  | { kind: "onTree" }
  | { kind: "add"; label: string; enabled: boolean };

export interface ViewInputs {
  projectId: string;
  busy: boolean;
  state: Pick<FindState, "subjects" | "index" | "duplicate" | "portal" | "htrPerson" | "hintsText" | "sha" | "candidateId">;
  /** The project's remembered subject (the person last sent to Approve or added to the tree). */
  active: ActiveSubject | null;
  /** Whether the project's tree has people to choose from. */
  hasPeople: boolean;
}

export interface ResearchView {
  chosen: FindSubject | null;
  groups: LinkGroups | null;
  /** "Open & check" needs a project; "Open" only that nothing runs. */
  openCheckEnabled: boolean;
  openEnabled: boolean;
  addControl: AddControl | null;
  matchEnabled: boolean;
  proposeEnabled: boolean;
  liveEnabled: boolean;
  liveTitle: string;
  /** Why the real search cannot run for the chosen source (beside it while disabled), or null. */
  liveReason: string | null;
  peopleEnabled: boolean;
  draftEnabled: boolean;
  suggestEnabled: boolean;
}

export function researchView({ projectId, busy, state, active, hasPeople }: ViewInputs): ResearchView {
  const chosen = state.subjects[state.index] ?? null;
  const hasProject = projectId !== "";
  let addControl: AddControl | null = null;
  if (chosen) {
    const same = isSameSubject(active, chosen.name, chosen.birthYear === null ? "" : String(chosen.birthYear), chosen.place);
    if (same && active?.status === "pending_approve") addControl = { kind: "queued" };
    else if (same && active?.status === "on_tree") addControl = { kind: "onTree" };
    else {
      const first = forDrawing(firstWord(chosen.name), DRAWN_CHARS.name) || text("research.addThem");
      addControl = {
        kind: "add",
        label: text("research.addToTree", { first }),
        enabled: !busy && hasProject && state.duplicate === null,
      };
    }
  }
  return {
    chosen,
    groups: chosen ? linkGroups(chosen) : null,
    openCheckEnabled: !busy && hasProject,
    openEnabled: !busy,
    addControl,
    matchEnabled: !busy && shaReady(state.sha),
    proposeEnabled: !busy && shaReady(state.sha) && trimText(state.candidateId) !== "",
    liveEnabled: !busy && state.portal !== "ancestry",
    liveTitle: text(state.portal === "ancestry" ? "research.liveAncestryTitle" : "research.liveTitle"),
    liveReason: state.portal === "ancestry" ? text("research.liveAncestryTitle") : null,
    peopleEnabled: !busy && hasPeople,
    draftEnabled: !busy && hasProject && state.htrPerson !== "",
    suggestEnabled: !busy && trimText(state.hintsText) !== "",
  };
}
