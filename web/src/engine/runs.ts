// Runs of the research tools: "playbook.run", "portal.run" (token-gated when live),
// "htr.submit", "tint.annotate".
import { previewText } from "../bridge/engineTexts";
import { firstChars, indentedJson, trimText } from "../lib/text";
import { isObj, nonEmptyText, objects, rawTextOf, str, textOf, textOrNull, type Obj } from "./fields";
import { given, requireToken, send, type Args, type RunOptions } from "./send";
import { readEmbeddedJson } from "./shapes";

// ---- requests -----------------------------------------------------------------------------------

export function playbookRun(projectId: string, options: { portals: string; only?: string | null }, run?: RunOptions) {
  const args: Args = { portals: options.portals };
  if (given(options.only)) args.only = options.only;
  return send("playbook.run", projectId, args, run);
}

export async function portalRun(
  projectId: string,
  options: { portal: string; mode?: string | null; task?: string | null; confirmToken?: string | null },
  run?: RunOptions,
) {
  const mode = given(options.mode) ? options.mode : "cassette";
  const args: Args = { portal: options.portal, mode };
  if (given(options.task)) args.task = options.task;
  if (mode === "live") args.confirmToken = requireToken(options.confirmToken, "confirmToken required for live portal.run");
  return send("portal.run", projectId, args, run);
}

export function htrSubmit(projectId: string, image: string, options: { person?: string | null } = {}, run?: RunOptions) {
  const args: Args = { image };
  if (given(options.person)) args.person = options.person;
  return send("htr.submit", projectId, args, run);
}

export function tintAnnotate(text: string, options: { mode: string; file?: string | null }, run?: RunOptions) {
  const args: Args = { mode: options.mode };
  if (given(options.file)) args.file = options.file;
  else args.text = text;
  return send("tint.annotate", undefined, args, run);
}

// ---- answers ------------------------------------------------------------------------------------

export interface CassetteRun {
  packetCount: number;
  lines: string[];
  summary: string;
}

export function readCassetteRun(data: unknown): CassetteRun {
  const text = rawTextOf(data) ?? previewText(data);
  const lines = text
    .split("\n")
    .map((line) => trimText(line))
    .filter((line) => line !== "");
  const counted = /cassette run:\s*(\d+)\s*evidence/i.exec(text);
  return {
    packetCount: counted?.[1] ? Number(counted[1]) : lines.filter((l) => l.includes("→") || l.includes("ep_")).length,
    lines,
    summary: lines.length > 0 ? lines.slice(0, 12).join("\n") : firstChars(text, 800),
  };
}

export interface PortalRun {
  packetId: string | null;
  packetPath: string | null;
  mode: string | null;
  jsonPreview: string | null;
}

export interface HtrJob {
  jobId: string | null;
  packetId: string | null;
  mode: string | null;
  transcriptPreview: string | null;
  jsonPreview: string | null;
}

export interface Annotation {
  mode: string | null;
  entityCount: number;
  lines: string[];
  jsonPreview: string | null;
}

function embeddedRecord(data: unknown): { record: Obj; jsonPreview: string | null } | { record: null; jsonPreview: string | null } {
  const embedded = readEmbeddedJson(data);
  if (isObj(embedded)) return { record: embedded, jsonPreview: indentedJson(embedded) };
  const preview = previewText(data);
  return { record: null, jsonPreview: preview === "" ? null : preview };
}

export function readPortalRun(data: unknown): PortalRun {
  const { record, jsonPreview } = embeddedRecord(data);
  if (!record) return { packetId: null, packetPath: null, mode: null, jsonPreview };
  return {
    packetId: textOrNull(record, "packet_id", "packetId"),
    packetPath: textOrNull(record, "packet_path", "packetPath"),
    mode: textOrNull(record, "mode"),
    jsonPreview,
  };
}

export function readHtrSubmit(data: unknown): HtrJob {
  const { record, jsonPreview } = embeddedRecord(data);
  if (!record) return { jobId: null, packetId: null, mode: null, transcriptPreview: null, jsonPreview };
  const transcript = str(record.transcript);
  return {
    jobId: textOrNull(record, "job_id", "jobId"),
    packetId: textOrNull(record, "packet_id", "packetId"),
    mode: textOrNull(record, "mode"),
    transcriptPreview: transcript === undefined ? null : firstChars(transcript, 240),
    jsonPreview,
  };
}

export function readAnnotate(data: unknown): Annotation {
  const { record, jsonPreview } = embeddedRecord(data);
  if (!record) return { mode: null, entityCount: 0, lines: [], jsonPreview };
  const lines: string[] = [];
  for (const entity of objects(record.entities)) {
    const text = nonEmptyText(entity, "text");
    if (text !== undefined) lines.push(`[${textOf(entity, "label") ?? "?"}] ${text}`);
  }
  return { mode: textOrNull(record, "mode"), entityCount: lines.length, lines, jsonPreview };
}
