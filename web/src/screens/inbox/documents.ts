// The documents of a project's intake as the Documents screen treats them: which are images and
// which are text, where a document lies in the vault, and the fields typed for each document,
// kept for the browser session.
import { unwrapRaw, type IntakeItem, type PipelineRead } from "../../engine";
import type { EngineResponse } from "../../bridge/types";
import { SESSION_KEYS, readSessionJson, writeSessionJson } from "../../lib/sessionStore";
import { isBlank } from "../../lib/text";

/** The five working fields. */
export interface WorkFields {
  name: string;
  town: string;
  year: string;
  parents: string;
  notes: string;
}

export type FieldKey = keyof WorkFields;

export const FIELD_KEYS: readonly FieldKey[] = ["name", "town", "year", "parents", "notes"];

export const EMPTY_FIELDS: WorkFields = { name: "", town: "", year: "", parents: "", notes: "" };

/** The pseudo document of the text pasted from a website (or read from a screenshot). */
export const PASTE_KEY = "__website_paste__";

const IMAGE_NAME = /\.(?:png|jpe?g|gif|webp|tiff?|bmp)$/i;
const TEXT_NAME = /\.(?:txt|md)$/i;

/** A file name that names an image (png, jpg, jpeg, gif, webp, tif, tiff, bmp; any case). */
export function isImageFileName(name: string): boolean {
  return IMAGE_NAME.test(name);
}

export function isImageLike(item: Pick<IntakeItem, "kind" | "filename">): boolean {
  return item.kind.toLowerCase() === "photo" || isImageFileName(item.filename);
}

export function isTextLike(item: Pick<IntakeItem, "kind" | "filename">): boolean {
  const kind = item.kind.toLowerCase();
  return kind === "text" || kind === "oral" || TEXT_NAME.test(item.filename);
}

/** The extension of a file name with its dot; empty when it has no dot or ends with one. */
function extensionOf(filename: string): string {
  const dot = filename.lastIndexOf(".");
  return dot < 0 || dot === filename.length - 1 ? "" : filename.slice(dot);
}

/** Where the engine keeps a document: {vault}/{project}/raw/{sha256}{extension}, "/" everywhere. */
export function vaultPathOf(vaultFolder: string, projectId: string, item: Pick<IntakeItem, "sha256" | "filename">): string {
  const folder = vaultFolder.endsWith("/") ? vaultFolder.slice(0, -1) : vaultFolder;
  return `${folder}/${projectId}/raw/${item.sha256}${extensionOf(item.filename)}`;
}

/** The `text` of an "intake.read" answer for one document (an object, or text holding JSON under `raw`). */
export function documentText(data: unknown): string | null {
  const value = unwrapRaw(data);
  if (typeof value !== "object" || value === null || Array.isArray(value)) return null;
  const body = (value as { text?: unknown }).text;
  return typeof body === "string" && !isBlank(body) ? body : null;
}

/** The paths of a drop or a pick that are sent: none that is empty or climbs with "..". */
export function keptPaths(paths: readonly string[]): string[] {
  return paths.filter((path) => !isBlank(path) && !path.includes(".."));
}

const EXTENDED_PREFIX = "\\\\?\\";
const DRIVE = /^[a-z]:[\\/]/i;

/** A path as written, compared without repeated separators, "." steps, a trailing separator or (on Windows) letter case. */
function comparable(path: string): string {
  const plain = path.startsWith(EXTENDED_PREFIX) ? path.slice(EXTENDED_PREFIX.length) : path;
  const windows = DRIVE.test(plain);
  const steps = plain.split(windows ? /[\\/]+/ : /\/+/).filter((step, at) => step !== "." && (step !== "" || at === 0));
  const joined = steps.join("/");
  return windows ? joined.toLowerCase() : joined;
}

export interface LinkedPath {
  /** The path the user gave. */
  given: string;
  /** The file the program handed the engine: the one the link points to. */
  real: string;
}

/**
 * The files added through a link that points elsewhere. The program hands the engine each file
 * of an add by the canonical path it checked, last on the command line and in the order sent;
 * the answer's `meta.argv` carries that line as run. A path that differs from the one sent (not
 * only in how it is written) was a link, or lay in a linked folder.
 */
export function linkedPaths(sent: readonly string[], response: EngineResponse): LinkedPath[] {
  const argv = response.ok ? response.meta?.argv : undefined;
  if (!Array.isArray(argv) || argv.length < sent.length || sent.length === 0) return [];
  const ran = argv.slice(argv.length - sent.length);
  return sent.flatMap((given, at) => {
    const real = ran[at];
    return typeof real === "string" && real !== "" && real !== "<redacted>" && comparable(real) !== comparable(given) ? [{ given, real }] : [];
  });
}

const NOT_A_FILE = "not a regular file: ";
const UNRESOLVED = "cannot resolve path ";

/**
 * The item of `sent` that an intake refusal names as no regular file (a folder, a named pipe, a
 * device, or a link to one) or as a path that cannot be resolved; null for any other refusal.
 */
export function refusedIntakeItem(response: EngineResponse, sent: readonly string[]): string | null {
  const message = response.ok ? "" : (response.error?.message ?? "");
  if (message.startsWith(NOT_A_FILE)) {
    const path = message.slice(NOT_A_FILE.length);
    return sent.includes(path) ? path : null;
  }
  if (message.startsWith(UNRESOLVED)) {
    const rest = message.slice(UNRESOLVED.length);
    const named = sent.filter((path) => rest.startsWith(`${path}: `));
    return named.reduce<string | null>((longest, path) => (longest === null || path.length > longest.length ? path : longest), null);
  }
  return null;
}

export interface IntakeAdded {
  /** The last answer; null when every item was left out. */
  response: EngineResponse | null;
  /** The items sent with that answer. */
  added: string[];
  /** The items left out, in the order they were refused. */
  leftOut: string[];
}

/**
 * Adds `paths` with `add`. The application refuses, by name and before the engine runs, an item
 * that is no regular file: that item is left out and the rest is sent again.
 */
export async function addLeavingOut(paths: readonly string[], add: (paths: string[]) => Promise<EngineResponse>): Promise<IntakeAdded> {
  let added = [...paths];
  const leftOut: string[] = [];
  while (added.length > 0) {
    const response = await add(added);
    const refused = refusedIntakeItem(response, added);
    if (refused === null) return { response, added, leftOut };
    leftOut.push(refused);
    added = added.filter((path) => path !== refused);
  }
  return { response: null, added, leftOut };
}

/** The read a document has when the pipeline never read it. */
export function defaultRead(sha256: string): PipelineRead {
  return { sourceSha256: sha256, extractStatus: null, structureStatus: null, entities: [], transcriptExcerpt: "", ocrWeak: true };
}

export interface DocReadEntry {
  read: PipelineRead;
  fields: WorkFields;
}

function isObj(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function textOr(value: unknown): string {
  return typeof value === "string" ? value : "";
}

function readEntry(value: unknown, sha256: string): DocReadEntry | null {
  if (!isObj(value) || !isObj(value.read) || !isObj(value.fields)) return null;
  const read = value.read;
  const fields = value.fields;
  const entities = Array.isArray(read.entities)
    ? read.entities.flatMap((e: unknown) =>
        isObj(e) && typeof e.span === "string" ? [{ kind: textOr(e.kind), span: e.span }] : [],
      )
    : [];
  return {
    read: {
      sourceSha256: typeof read.sourceSha256 === "string" && read.sourceSha256 !== "" ? read.sourceSha256 : sha256,
      extractStatus: typeof read.extractStatus === "string" ? read.extractStatus : null,
      structureStatus: typeof read.structureStatus === "string" ? read.structureStatus : null,
      entities,
      transcriptExcerpt: textOr(read.transcriptExcerpt),
      ocrWeak: read.ocrWeak !== false,
    },
    fields: {
      name: textOr(fields.name),
      town: textOr(fields.town),
      year: textOr(fields.year),
      parents: textOr(fields.parents),
      notes: textOr(fields.notes),
    },
  };
}

/** The cached read and fields of a document, or null. */
export function readDocCache(sha256: string): DocReadEntry | null {
  const store = readSessionJson(SESSION_KEYS.docReadCache);
  if (!isObj(store) || !Object.hasOwn(store, sha256)) return null;
  return readEntry(store[sha256], sha256);
}

/** Keeps a document's read and fields for the session; the pasted text is never kept. */
export function writeDocCache(sha256: string, entry: DocReadEntry): void {
  if (sha256 === PASTE_KEY || sha256 === "") return;
  const stored = readSessionJson(SESSION_KEYS.docReadCache);
  const store: Record<string, unknown> = isObj(stored) ? stored : {};
  store[sha256] = entry;
  writeSessionJson(SESSION_KEYS.docReadCache, store);
}

/** The documents that have an entry in the session's cache. */
export function cachedDocuments(): ReadonlySet<string> {
  const store = readSessionJson(SESSION_KEYS.docReadCache);
  return new Set(isObj(store) ? Object.keys(store) : []);
}
