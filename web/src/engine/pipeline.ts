// The document pipeline: "pipeline.run", "pipeline.status", "pipeline.match", and the working
// fields a read of "pipeline.run" gives.
import { firstChars, trimText } from "../lib/text";
import { nonEmptyText, objects, textOf, textOrEmpty, textOrNull } from "./fields";
import { given, givenList, send, type Args, type RunOptions } from "./send";
import { embeddedObject } from "./shapes";

// ---- requests -----------------------------------------------------------------------------------

export interface PipelineRunOptions {
  images?: readonly string[] | null;
  fromIntake?: boolean;
  shas?: readonly string[] | null;
  stages?: string | null;
  jobId?: string | null;
  withMatch?: boolean;
}

export function pipelineRun(projectId: string, options: PipelineRunOptions = {}, run?: RunOptions) {
  const args: Args = {};
  if (givenList(options.images)) args.images = [...options.images];
  if (options.fromIntake) args.fromIntake = true;
  if (givenList(options.shas)) args.shas = [...options.shas];
  if (given(options.stages)) args.stages = options.stages;
  if (given(options.jobId)) args.jobId = options.jobId;
  if (options.withMatch) args.withMatch = true;
  return send("pipeline.run", projectId, args, run);
}

export function pipelineStatus(projectId: string, run?: RunOptions) {
  return send("pipeline.status", projectId, {}, run);
}

export function pipelineMatch(projectId: string, sha: string, run?: RunOptions) {
  return send("pipeline.match", projectId, { sha }, run);
}

// ---- answers ------------------------------------------------------------------------------------

export interface PipelineEntity {
  kind: string;
  span: string;
}

export interface PipelineRead {
  sourceSha256: string;
  extractStatus: string | null;
  structureStatus: string | null;
  entities: PipelineEntity[];
  transcriptExcerpt: string;
  ocrWeak: boolean;
}

export function readPipelineReads(data: unknown): PipelineRead[] {
  const out: PipelineRead[] = [];
  for (const item of objects(embeddedObject(data)?.reads)) {
    const sha = nonEmptyText(item, "source_sha256", "sourceSha256");
    if (sha === undefined) continue;
    const entities: PipelineEntity[] = [];
    for (const entity of objects(item.entities)) {
      const span = nonEmptyText(entity, "span");
      if (span !== undefined) entities.push({ kind: textOf(entity, "kind") ?? "hint", span });
    }
    out.push({
      sourceSha256: sha,
      extractStatus: textOrNull(item, "extract_status"),
      structureStatus: textOrNull(item, "structure_status"),
      entities,
      transcriptExcerpt: textOrEmpty(item, "transcript_excerpt"),
      ocrWeak: item.ocr_weak !== false,
    });
  }
  return out;
}

export interface ReadFields {
  name: string;
  town: string;
  year: string;
  notes: string;
}

function upperFirst(text: string): string {
  const first = text.codePointAt(0);
  if (first === undefined) return text;
  const ch = String.fromCodePoint(first);
  return ch.toUpperCase() + text.slice(ch.length);
}

export function fieldsFromRead(read: PipelineRead | null | undefined): ReadFields {
  const fields: ReadFields = { name: "", town: "", year: "", notes: "" };
  if (!read) return fields;
  const extras: string[] = [];
  if (!read.ocrWeak) {
    for (const entity of read.entities) {
      if (entity.kind === "year" && fields.year === "" && /^\d{4}$/.test(entity.span)) fields.year = entity.span;
      else if (entity.kind === "place_hint" && fields.town === "") fields.town = upperFirst(entity.span);
      else if (entity.kind === "person_or_place" && fields.name === "") fields.name = entity.span;
      else if (entity.span !== "") extras.push(entity.span);
    }
  }
  const parts: string[] = [];
  if (extras.length > 0) parts.push(extras.slice(0, 4).join(", "));
  const excerpt = trimText(read.transcriptExcerpt);
  if (excerpt !== "") parts.push(excerpt);
  fields.notes = firstChars(parts.join("\n"), 500);
  return fields;
}
