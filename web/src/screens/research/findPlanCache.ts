// The find plan of this window's session: the real subjects of the last build, the chosen one
// and the playbook folder, per project, so the links survive leaving Find and a reload. A note
// saved since (the find generation went up) makes them stale.
import type { FindOpenUrl, FindSubject, NextAction } from "../../engine";
import { SESSION_KEYS, readSessionJson, removeSessionKey, writeSessionJson } from "../../lib/sessionStore";
import { readFindGeneration } from "../../workflow/autoFind";

export interface FindPlanCache {
  projectId: string;
  subjects: FindSubject[];
  selectedIndex: number;
  playbookDir: string | null;
  generation: number;
}

type Stored = Record<string, unknown>;

const isRecord = (value: unknown): value is Stored => typeof value === "object" && value !== null && !Array.isArray(value);
const textOr = (value: unknown, fallback: string) => (typeof value === "string" ? value : fallback);

function restoreLink(value: unknown): FindOpenUrl | null {
  if (!isRecord(value) || typeof value.url !== "string" || !value.url.startsWith("https://")) return null;
  return { label: textOr(value.label, value.url), url: value.url, ladder: textOr(value.ladder, "") };
}

function restoreNextAction(value: unknown): NextAction | null {
  if (!isRecord(value) || typeof value.title !== "string" || value.title === "") return null;
  const list = (v: unknown) => (Array.isArray(v) ? v.filter((x): x is string => typeof x === "string") : []);
  const orNull = (v: unknown) => (typeof v === "string" ? v : null);
  return {
    id: textOr(value.id, ""),
    title: value.title,
    why: textOr(value.why, ""),
    yearsWindow: textOr(value.yearsWindow, ""),
    certificateTypes: list(value.certificateTypes),
    actions: list(value.actions),
    openLinkLabels: list(value.openLinkLabels),
    doneWhen: textOr(value.doneWhen, ""),
    antenatiNote: orNull(value.antenatiNote),
    treeTip: orNull(value.treeTip),
  };
}

/** A subject as this screen stored it; a missing next action is none, missing links are none. */
function restoreSubject(value: unknown): FindSubject | null {
  if (!isRecord(value)) return null;
  const links = Array.isArray(value.openUrls) ? value.openUrls.map(restoreLink).filter((l) => l !== null) : [];
  return {
    name: textOr(value.name, ""),
    surname: textOr(value.surname, ""),
    place: textOr(value.place, ""),
    birthYear: typeof value.birthYear === "number" && Number.isFinite(value.birthYear) ? value.birthYear : null,
    birthDate: typeof value.birthDate === "string" ? value.birthDate : null,
    openUrls: links,
    nextAction: restoreNextAction(value.nextAction),
  };
}

/**
 * The cache of a project from what session storage holds, or null: nothing stored, another
 * project's plan, or no subjects.
 */
export function readFindPlanCache(stored: unknown, projectId: string): FindPlanCache | null {
  if (!isRecord(stored) || stored.projectId !== projectId) return null;
  if (!Array.isArray(stored.subjects) || stored.subjects.length === 0) return null;
  const subjects = stored.subjects.map(restoreSubject).filter((s) => s !== null);
  if (subjects.length === 0) return null;
  const index = typeof stored.selectedIndex === "number" && Number.isInteger(stored.selectedIndex) ? stored.selectedIndex : 0;
  const generation = typeof stored.generation === "number" && Number.isFinite(stored.generation) ? stored.generation : 0;
  return {
    projectId,
    subjects,
    selectedIndex: Math.min(Math.max(index, 0), subjects.length - 1),
    playbookDir: typeof stored.playbookDir === "string" ? stored.playbookDir : null,
    generation,
  };
}

/** Fresh while no note was saved after it was written. */
export function isFreshCache(cache: Pick<FindPlanCache, "generation">, findGeneration: number): boolean {
  return cache.generation >= findGeneration;
}

export type CacheLoad = { cache: FindPlanCache; fresh: true } | { cache: FindPlanCache | null; fresh: false };

/** The project's cached plan and whether it is still fresh. */
export function loadFindPlanCache(projectId: string): CacheLoad {
  const cache = readFindPlanCache(readSessionJson(SESSION_KEYS.findPlanCache), projectId);
  return cache !== null && isFreshCache(cache, readFindGeneration()) ? { cache, fresh: true } : { cache, fresh: false };
}

/** Stores the whole plan with the current find generation; storage errors are ignored. */
export function saveFindPlanCache(plan: Omit<FindPlanCache, "generation">): void {
  writeSessionJson(SESSION_KEYS.findPlanCache, {
    projectId: plan.projectId,
    subjects: plan.subjects,
    selectedIndex: plan.selectedIndex,
    playbookDir: plan.playbookDir,
    generation: readFindGeneration(),
  });
}

export function removeFindPlanCache(): void {
  removeSessionKey(SESSION_KEYS.findPlanCache);
}
