// The person last sent to Approve (or approved onto the tree) in each project, kept for the
// window's session, so Documents and Find can say "already queued" instead of proposing the same
// person twice. Also the reader of the engine's answer when a person is already known.
import { isObj } from "../engine/fields";
import { SESSION_KEYS, readSessionJson, writeSessionJson } from "../lib/sessionStore";
import { isBlank, trimText } from "../lib/text";
import { text } from "../texts";

export type SubjectStatus = "pending_approve" | "on_tree";

export interface ActiveSubject {
  name: string;
  year: string;
  place: string;
  status: SubjectStatus;
  /** Milliseconds since 1970. */
  updatedAt: number;
}

type SubjectMap = Record<string, unknown>;

function readMap(): SubjectMap {
  const stored = readSessionJson(SESSION_KEYS.activeSubject);
  return isObj(stored) ? stored : {};
}

export function rememberSubject(projectId: string, subject: Omit<ActiveSubject, "updatedAt">): void {
  if (isBlank(projectId)) return;
  const map = readMap();
  map[projectId] = { ...subject, updatedAt: Date.now() };
  writeSessionJson(SESSION_KEYS.activeSubject, map);
}

/** The project's remembered subject; an entry this page did not write counts as none. */
export function recallSubject(projectId: string): ActiveSubject | null {
  if (isBlank(projectId)) return null;
  const entry = readMap()[projectId];
  if (!isObj(entry) || typeof entry.name !== "string") return null;
  if (entry.status !== "pending_approve" && entry.status !== "on_tree") return null;
  return {
    name: entry.name,
    year: typeof entry.year === "string" ? entry.year : "",
    place: typeof entry.place === "string" ? entry.place : "",
    status: entry.status,
    updatedAt: typeof entry.updatedAt === "number" ? entry.updatedAt : 0,
  };
}

// Unicode white space, as trimming counts it.
const WHITE_SPACE = "[\\t\\n\\v\\f\\r \\u0085\\u00a0\\u1680\\u2000-\\u200a\\u2028\\u2029\\u202f\\u205f\\u3000]";
const WHITE_SPACE_RUN = new RegExp(`${WHITE_SPACE}+`, "g");
const LEADING_TITLE = new RegExp(`^(?:nonna|nonno|zia|zio|signora|signore|miss|(?:mr|mrs|ms|dr)\\.?)${WHITE_SPACE}+`, "i");

/**
 * A name as compared for "same person": without one leading title word ("Nonna", "Mr." …),
 * slashes (GEDCOM's surname marks) read as blanks, white space collapsed, trimmed, lower case.
 */
export function normalizeSubjectName(name: string): string {
  const untitled = trimText(name).replace(LEADING_TITLE, "");
  return trimText(untitled.replaceAll("/", " ").replace(WHITE_SPACE_RUN, " ")).toLowerCase();
}

/** Two names of one person: both normalise to the same non-empty text. */
export function isSameName(a: string, b: string): boolean {
  const x = normalizeSubjectName(a);
  return x !== "" && x === normalizeSubjectName(b);
}

function firstPlacePart(place: string): string {
  return trimText(place.split(",")[0] ?? "").toLowerCase();
}

/**
 * Whether the remembered subject is the person described by a name, year and place. A year or
 * place that either side lacks does not tell them apart.
 */
export function isSameSubject(
  subject: Pick<ActiveSubject, "name" | "year" | "place"> | null | undefined,
  name: string,
  year?: string | number | null,
  place?: string | null,
): boolean {
  if (!subject || isBlank(name) || !isSameName(subject.name, name)) return false;
  const years = [trimText(subject.year ?? ""), trimText(year == null ? "" : String(year))];
  if (years[0] !== "" && years[1] !== "" && years[0] !== years[1]) return false;
  const places = [firstPlacePart(subject.place ?? ""), firstPlacePart(place ?? "")];
  if (places[0] !== "" && places[1] !== "" && places[0] !== places[1]) return false;
  return true;
}

export interface AlreadyMessage {
  kind: "on_tree" | "pending";
  message: string;
  name: string;
  proposalId?: string;
}

const ALREADY = /^\[(ALREADY_ON_TREE|ALREADY_PENDING)\]([\s\S]*)$/;
const PROPOSAL_IN_BRACKETS = /\((prop_[A-Za-z0-9_]*)\)/;

/**
 * Reads the engine's answer for a person already on the tree ("[ALREADY_ON_TREE] …") or already
 * waiting in Approve ("[ALREADY_PENDING] …"); null for any other text.
 */
export function parseAlreadyMessage(answer: string): AlreadyMessage | null {
  const match = ALREADY.exec(trimText(answer));
  if (!match) return null;
  const message = trimText(match[2] ?? "");
  if (message === "") return null;
  const cut = message.search(/ is already/i);
  const before = cut < 0 ? "" : trimText(message.slice(0, cut));
  const proposalId = PROPOSAL_IN_BRACKETS.exec(message)?.[1];
  return {
    kind: match[1] === "ALREADY_ON_TREE" ? "on_tree" : "pending",
    message,
    name: before !== "" ? before : text("workflow.alreadyDefaultName"),
    ...(proposalId !== undefined ? { proposalId } : {}),
  };
}
