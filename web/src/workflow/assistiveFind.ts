// The link last opened from Find with "Open & check": Find writes it, the Documents screen's
// capture panels show it, append it to the notes of the next fill and then remove it. A record
// counts for 30 minutes and only for the project it was written for.
import { SESSION_KEYS, readSessionJson, removeSessionKey, writeSessionJson } from "../lib/sessionStore";

export interface AssistiveFindRecord {
  url: string;
  label: string;
  projectId: string;
  /** When it was written, in milliseconds since 1970. */
  at: number;
}

/** How long a record stays pending. */
export const ASSISTIVE_FIND_MAX_AGE_MS = 30 * 60 * 1000;

function readRecord(value: unknown): AssistiveFindRecord | null {
  if (typeof value !== "object" || value === null || Array.isArray(value)) return null;
  const { url, label, projectId, at } = value as Record<string, unknown>;
  if (typeof url !== "string" || typeof label !== "string" || typeof projectId !== "string") return null;
  if (typeof at !== "number") return null;
  return { url, label, projectId, at };
}

/** Stores the record of a link just opened, with `at` = now. */
export function writeAssistiveFind(record: { url: string; label: string; projectId: string }, now = Date.now()): void {
  writeSessionJson(SESSION_KEYS.assistiveFindPending, { url: record.url, label: record.label, projectId: record.projectId, at: now });
}

/**
 * The pending record for a project, or null. A stored value that does not read as a record, or
 * that was written for another project or more than 30 minutes ago, is removed.
 */
export function loadAssistiveFind(projectId: string, now = Date.now()): AssistiveFindRecord | null {
  const stored = readSessionJson(SESSION_KEYS.assistiveFindPending);
  if (stored === undefined) return null;
  const record = readRecord(stored);
  if (record === null || record.projectId !== projectId || now - record.at > ASSISTIVE_FIND_MAX_AGE_MS) {
    removeSessionKey(SESSION_KEYS.assistiveFindPending);
    return null;
  }
  return record;
}

/** Removes the pending record (dismissed, or consumed by a fill). */
export function clearAssistiveFind(): void {
  removeSessionKey(SESSION_KEYS.assistiveFindPending);
}
