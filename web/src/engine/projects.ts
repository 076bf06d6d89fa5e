// Projects, intake and the tree import: "project.list" (with a short-lived cache of the
// listing), "project.new", "intake.add", "intake.list", "intake.read", "truth.import".
import { runEngineRequest, type RunOptions } from "../bridge/shellClient";
import type { EngineResponse } from "../bridge/types";
import { isProjectId } from "../lib/projectId";
import { firstPresent, isObj, objects, str, textOrEmpty, tryParse } from "./fields";
import { withVaultRoot } from "./pageSettings";
import { send } from "./send";
import { readList } from "./shapes";

// ---- requests -----------------------------------------------------------------------------------

const LIST_VALIDITY_MS = 10_000;

interface ListCacheEntry {
  key: string;
  expiresAt: number | "pending";
  answer: Promise<EngineResponse>;
  /** The answer, once it has come and was a listing. */
  listed?: EngineResponse;
}

let listCache: ListCacheEntry | null = null;

/**
 * Lists the projects. Callers with the same vault folder share one pending call, and a
 * successful listing is reused for ten seconds. A refused or failed listing is not kept, so the
 * next listing asks the engine again. `fresh` asks the engine whatever is kept (a caller that
 * must know whether a project exists now), and keeps that answer for the next callers. `run` is
 * the kind of the request when one goes out; a caller that shares a pending listing shares its kind.
 */
export function listProjects(options: { fresh?: boolean } = {}, run?: RunOptions): Promise<EngineResponse> {
  const request = withVaultRoot({ cmd: "project.list", args: {} });
  const key = request.vaultRoot ?? "";
  const now = Date.now();
  const reusable = listCache && listCache.key === key && (listCache.expiresAt === "pending" || listCache.expiresAt > now);
  if (listCache && reusable && !options.fresh) {
    return listCache.answer;
  }
  const entry: ListCacheEntry = { key, expiresAt: "pending", answer: runEngineRequest(request, run) };
  listCache = entry;
  entry.answer.then(
    (response) => {
      if (listCache !== entry) return;
      if (response.ok) {
        entry.expiresAt = Date.now() + LIST_VALIDITY_MS;
        entry.listed = response;
      } else listCache = null;
    },
    () => {
      if (listCache === entry) listCache = null;
    },
  );
  return entry.answer;
}

/**
 * The kept listing of `folder` (the custom vault folder, "" for the default one) when it has
 * answered and is still valid; undefined while it is out, after a refusal and once it has
 * expired. Lets a screen draw the listing that has already come without waiting for another turn.
 */
export function answeredProjectListing(folder: string): EngineResponse | undefined {
  if (!listCache || listCache.key !== folder || listCache.expiresAt === "pending" || listCache.expiresAt <= Date.now()) return undefined;
  return listCache.listed;
}

/** Lists the projects afresh, never through the kept listing (the Secrets screen's own list). */
export function listProjectsAfresh(run?: RunOptions) {
  return send("project.list", undefined, {}, run);
}

export async function createProject(projectId: string, run?: RunOptions): Promise<EngineResponse> {
  const response = await send("project.new", projectId, {}, run);
  if (response.ok) listCache = null;
  return response;
}

export function intakeAdd(projectId: string, paths: readonly string[], run?: RunOptions) {
  return send("intake.add", projectId, { paths: [...paths] }, run);
}

export function intakeList(projectId: string, run?: RunOptions) {
  return send("intake.list", projectId, {}, run);
}

export function intakeReadLatest(projectId: string, run?: RunOptions) {
  return send("intake.read", projectId, { latestText: true }, run);
}

export function intakeReadSha(projectId: string, sha256: string, run?: RunOptions) {
  return send("intake.read", projectId, { sha256 }, run);
}

export function truthImport(projectId: string, gedPath: string, run?: RunOptions) {
  return send("truth.import", projectId, { gedPath }, run);
}

/** For tests: forget the cached project listing. */
export function resetProjectListCache(): void {
  listCache = null;
}

// ---- answers ------------------------------------------------------------------------------------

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
