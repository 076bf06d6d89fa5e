// What the Home screen shows and enables, from plain values.
import type { ProjectEntry } from "../../engine";
import { failureText } from "../../bridge/shellClient";
import type { EngineStatus } from "../../bridge/types";
import { KIT_BUILD, KIT_VERSION } from "../../config";
import { projectIdProblem } from "../../frame/projectId";
import { trimText } from "../../lib/text";
import { text } from "../../texts";
import { readFailureText, type ReadFailure, type ReadOutcome, type ReadState } from "../../workflow/engineRead";
import type { NoteFields } from "../../workflow/savedNote";
import type { UpdateCheckResult } from "./kit/update";

/** The project that "Start with my-family" creates or opens. */
export const MY_FAMILY = "my-family";

/** Which system's words the engine banner uses: Windows, else Linux, else the Mac's. */
export type BannerVariant = "windows" | "linux" | "mac";

export function engineBannerVariant(agent: string): BannerVariant {
  const lower = agent.toLowerCase();
  if (lower.includes("windows")) return "windows";
  if (lower.includes("linux")) return "linux";
  return "mac";
}

/** Until the status has answered, nothing is held back; afterwards only an `ok` engine is usable. */
export function engineUsable(status: EngineStatus | null): boolean {
  return status === null || status.ok === true;
}

/** The status line after a listing. */
export function listingStatus(count: number, device: string): string {
  return count === 0 ? text("home.noProjectsYet") : text("home.projectCount", { count, device });
}

/** Both lines after a listing: how many projects, or why they could not be listed. */
export function listingLines(outcome: ReadOutcome<readonly ProjectEntry[]>, device: string): { status: string; error: string } {
  if (outcome.kind === "read") return { status: listingStatus(outcome.data.length, device), error: "" };
  return { status: "", error: readFailureText(outcome, text("home.listFailed")) };
}

/** The listed projects, with a project just created at the top until the listing names it. */
export function shownProjects(listed: ProjectEntry[], added: ProjectEntry | null): ProjectEntry[] {
  return added === null || listed.some((p) => p.project_id === added.project_id) ? listed : [added, ...listed];
}

/** The engine's status as Home uses it: none before the first answer; a failed call is an engine that is not usable. */
export function engineStatusOf(answer: EngineStatus | undefined, failure: ReadFailure | null): EngineStatus | null {
  if (answer !== undefined) return answer;
  return failure === null ? null : { ok: false, tier: "missing", error: failureText(failure.error) };
}

/**
 * The project a tree file is imported into: the current one, else the name typed for a new
 * project. Never another listed project: that could replace a tree the user did not name.
 */
export function importTarget(projectId: string, typed: string): { project: string } | { error: string } {
  const project = projectId !== "" ? projectId : trimText(typed);
  if (project === "") return { error: text("home.importNoProject") };
  const problem = projectIdProblem(project);
  return problem ? { error: problem } : { project: trimText(project) };
}

/** The first chosen path that names a .ged file (any case). */
export function firstGedcom(paths: readonly string[]): string | null {
  return paths.find((path) => path.toLowerCase().endsWith(".ged")) ?? null;
}

/** The birth-year field as typed: digits only, at most four. */
export function yearInput(typed: string): string {
  return typed.replace(/\D/g, "").slice(0, 4);
}

export interface WhoState {
  projectId: string;
  busy: boolean;
  engineOk: boolean;
  /** The project's saved note has been looked for. */
  ready: boolean;
  fields: NoteFields;
}

/**
 * Whether the panel has looked for the project's saved note: at once without a project; with one,
 * once the read of its note (`reading`, null during the pause before it) has ended, whatever it found.
 */
export function noteReloadReady(projectId: string, reading: string | null, state: ReadState): boolean {
  if (projectId === "") return true;
  return reading === projectId && (state === "read" || state === "failed");
}

export interface FindButton {
  label: string;
  enabled: boolean;
  title: string | undefined;
}

export function findButton(state: WhoState): FindButton {
  const name = trimText(state.fields.name);
  const first = name === "" ? text("home.whoFindThisPerson") : (name.split(/\s+/)[0] ?? name);
  const enabled =
    state.engineOk &&
    !state.busy &&
    state.projectId !== "" &&
    state.ready &&
    name !== "" &&
    (trimText(state.fields.town) !== "" || trimText(state.fields.year) !== "");
  const title = !state.engineOk ? text("home.whoEngineTitle") : !state.ready ? text("home.whoCheckingTitle") : undefined;
  return { label: state.busy ? text("home.whoWorking") : text("home.whoFind", { name: first }), enabled, title };
}

/** Why Find cannot start, in the order the user is told; null when it can. */
export function findProblem(state: Pick<WhoState, "projectId" | "engineOk" | "fields">): string | null {
  if (state.projectId === "") return text("home.whoNoProject");
  if (!state.engineOk) return text("home.whoEngineNotReady");
  if (trimText(state.fields.name) === "") return text("home.whoNoName");
  if (trimText(state.fields.town) === "" && trimText(state.fields.year) === "") return text("home.whoNoTownOrYear");
  return null;
}

export interface UpdateBannerView {
  version: string;
  notes: string;
  showInstall: boolean;
  downloadUrl: string | null;
  downloadLabel: string;
}

export interface UpdateView {
  /** The banner after the header, when the last check found a newer kit. */
  banner: UpdateBannerView | null;
  /** The last check found nothing newer and no problem. */
  upToDate: boolean;
  kitLine: string;
  canCheck: boolean;
  canInstall: boolean;
  showInstall: boolean;
  downloadUrl: string | null;
}

export function updateView(last: UpdateCheckResult | null, checking: boolean, busy: boolean): UpdateView {
  const upToDate = last !== null && !last.updateAvailable && last.error === null;
  const showInstall = last?.canSilentInstall === true;
  const downloadUrl = last?.downloadUrl ?? null;
  const banner =
    last?.updateAvailable && last.latest
      ? {
          version: last.latest.version,
          notes: last.latest.notes ?? text("kit.updateDefaultNotes"),
          showInstall,
          downloadUrl,
          downloadLabel: text(showInstall ? "kit.downloadInstead" : "kit.downloadUpdate"),
        }
      : null;
  return {
    banner,
    upToDate,
    kitLine: text("kit.kitVersion", { version: KIT_VERSION, build: KIT_BUILD }) + (upToDate ? text("kit.upToDate") : ""),
    canCheck: !busy && !checking,
    canInstall: !busy && !checking,
    showInstall,
    downloadUrl,
  };
}

export interface ProjectRow {
  id: string;
  created?: string;
  current: boolean;
}

export interface HomeState {
  projectId: string;
  busy: boolean;
  engine: EngineStatus | null;
  projects: readonly ProjectEntry[];
  agent: string;
}

export interface HomeView {
  engineOk: boolean;
  /** The engine banner, once the status is known and the engine is not usable. */
  engineBanner: { variant: BannerVariant; details: string | null } | null;
  /** Creating, starting with my-family and importing wait for a usable engine. */
  canCreate: boolean;
  hasProject: boolean;
  projects: ProjectRow[];
}

export function homeView(state: HomeState): HomeView {
  const engineOk = engineUsable(state.engine);
  const error = state.engine?.error;
  return {
    engineOk,
    engineBanner:
      state.engine !== null && !engineOk
        ? {
            variant: engineBannerVariant(state.agent),
            details: typeof error === "string" && trimText(error) !== "" ? error : null,
          }
        : null,
    canCreate: !state.busy && engineOk,
    hasProject: state.projectId !== "",
    projects: state.projects.map((p) => ({
      id: p.project_id,
      ...(p.created !== undefined ? { created: p.created } : {}),
      current: p.project_id === state.projectId,
    })),
  };
}
