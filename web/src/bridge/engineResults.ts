// Readers of engine `data`. The engine's answer reaches the page either as parsed JSON or as its
// text wrapped in an object ({path}, {raw}, {path, raw}); every reader accepts both and never
// throws: what it cannot read becomes the record's empty value.
import { charCount, firstChars, indentedJson, trimText } from "../lib/text";
import type { EngineResponseError, ProjectPerson } from "./types";

type Obj = Record<string, unknown>;

export function isObj(value: unknown): value is Obj {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function str(value: unknown): string | undefined {
  return typeof value === "string" ? value : undefined;
}

/** The first of the keys whose value is a text. */
function textOf(o: Obj, ...keys: string[]): string | undefined {
  for (const key of keys) {
    const value = o[key];
    if (typeof value === "string") return value;
  }
  return undefined;
}

function textOrEmpty(o: Obj, ...keys: string[]): string {
  return textOf(o, ...keys) ?? "";
}

function textOrNull(o: Obj, ...keys: string[]): string | null {
  return textOf(o, ...keys) ?? null;
}

function nonEmptyText(o: Obj, ...keys: string[]): string | undefined {
  const value = textOf(o, ...keys);
  return value ? value : undefined;
}

function isTrue(o: Obj, ...keys: string[]): boolean {
  return keys.some((key) => o[key] === true);
}

/** The value of the first key that is present at all (not null or missing). */
function firstPresent(o: Obj, ...keys: string[]): unknown {
  for (const key of keys) {
    if (o[key] !== undefined && o[key] !== null) return o[key];
  }
  return undefined;
}

function textList(value: unknown): string[] {
  return Array.isArray(value) ? value.filter((v): v is string => typeof v === "string") : [];
}

function nonBlankTextList(value: unknown): string[] {
  return textList(value).filter((v) => trimText(v) !== "");
}

function objects(value: unknown): Obj[] {
  return Array.isArray(value) ? value.filter(isObj) : [];
}

function objOrEmpty(value: unknown): Obj {
  return isObj(value) ? value : {};
}

function tryParse(text: string): { value: unknown } | undefined {
  try {
    return { value: JSON.parse(text) as unknown };
  } catch {
    return undefined;
  }
}

function firstLine(text: string): string {
  const end = text.indexOf("\n");
  return end < 0 ? text : text.slice(0, end);
}

// ---------------------------------------------------------------------------------------------
// Shapes

export function unwrapRaw(data: unknown): unknown {
  if (!isObj(data)) return data;
  const raw = str(data.raw);
  if (raw === undefined) return data;
  const parsed = tryParse(raw);
  return parsed ? parsed.value : data;
}

export function readList(data: unknown): unknown[] {
  if (Array.isArray(data)) return data;
  if (isObj(data)) {
    if (Array.isArray(data.projects)) return data.projects;
    const raw = str(data.raw);
    if (raw !== undefined) {
      const parsed = tryParse(raw);
      if (parsed && Array.isArray(parsed.value)) return parsed.value;
    }
  }
  return [];
}

/** JSON that may follow lines of plain text; undefined when there is none. */
export function parseJsonInText(text: string): unknown {
  const trimmed = trimText(text);
  if (trimmed === "") return undefined;
  const whole = tryParse(trimmed);
  if (whole) return whole.value;
  const earliest = (a: number, b: number) => (a < 0 ? b : b < 0 ? a : Math.min(a, b));
  let start = earliest(trimmed.indexOf("\n["), trimmed.indexOf("\n{"));
  if (start >= 0) start += 1;
  else start = earliest(trimmed.indexOf("["), trimmed.indexOf("{"));
  if (start < 0) return undefined;
  const tail = tryParse(trimmed.slice(start));
  return tail ? tail.value : undefined;
}

export function readEmbeddedJson(data: unknown): unknown {
  const value = unwrapRaw(data);
  if (isObj(value)) {
    const raw = str(value.raw);
    if (raw !== undefined) return parseJsonInText(raw) ?? value;
    return value;
  }
  if (typeof value === "string") return parseJsonInText(value) ?? value;
  return value;
}

/** The embedded JSON object, else `data` when it is an object itself, else nothing. */
function embeddedObject(data: unknown): Obj | undefined {
  const embedded = readEmbeddedJson(data);
  if (isObj(embedded)) return embedded;
  return isObj(data) ? data : undefined;
}

// ---------------------------------------------------------------------------------------------
// Projects, intake, proposals, packets

export interface ProjectEntry {
  project_id: string;
  created?: string;
}

export function readProjects(data: unknown): ProjectEntry[] {
  const out: ProjectEntry[] = [];
  for (const item of readList(data)) {
    if (!isObj(item)) continue;
    const id = firstPresent(item, "project_id", "projectId");
    if (typeof id !== "string" || id === "") continue;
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

export interface ProposalFact {
  tag: string;
  date?: string | null;
  place?: string | null;
}

export interface Proposal {
  proposal_id: string;
  xref: string;
  fact: ProposalFact;
  evidence_packet_id?: string;
  status: string;
  approved_by?: string | null;
  rejected_by?: string | null;
  display_name?: string;
  creates_indi?: boolean;
}

function textOrNullIfPresent(o: Obj, key: string): { value: string | null } | undefined {
  const value = o[key];
  if (typeof value === "string" || value === null) return { value };
  return undefined;
}

export function readProposals(data: unknown): Proposal[] {
  const value = unwrapRaw(data);
  const list = Array.isArray(value) ? value : isObj(value) ? readList(value) : [];
  const out: Proposal[] = [];
  for (const item of list) {
    if (!isObj(item)) continue;
    const id = nonEmptyText(item, "proposal_id", "proposalId");
    if (id === undefined) continue;
    const factObj = objOrEmpty(item.fact);
    const fact: ProposalFact = { tag: textOrEmpty(factObj, "tag") };
    const date = textOrNullIfPresent(factObj, "date");
    if (date) fact.date = date.value;
    const place = textOrNullIfPresent(factObj, "place");
    if (place) fact.place = place.value;
    const proposal: Proposal = {
      proposal_id: id,
      xref: textOrEmpty(item, "xref"),
      fact,
      status: textOf(item, "status") ?? "pending",
    };
    const packet = textOf(item, "evidence_packet_id", "evidencePacketId");
    if (packet !== undefined) proposal.evidence_packet_id = packet;
    const approved = textOrNullIfPresent(item, "approved_by");
    if (approved) proposal.approved_by = approved.value;
    const rejected = textOrNullIfPresent(item, "rejected_by");
    if (rejected) proposal.rejected_by = rejected.value;
    const name = textOf(item, "display_name", "displayName");
    if (name !== undefined) proposal.display_name = name;
    if (item.creates_indi === true || item.createsIndi === true) proposal.creates_indi = true;
    else if (item.creates_indi === false || item.createsIndi === false) proposal.creates_indi = false;
    out.push(proposal);
  }
  return out;
}

export interface PacketSummary {
  packet_id: string;
  portal?: string;
  status?: string;
  person_refs?: string[];
}

export function readPackets(data: unknown): PacketSummary[] {
  const out: PacketSummary[] = [];
  for (const item of readList(data)) {
    if (!isObj(item)) continue;
    const id = firstPresent(item, "packet_id", "packetId");
    if (typeof id !== "string" || id === "") continue;
    const packet: PacketSummary = { packet_id: id };
    if (typeof item.portal === "string") packet.portal = item.portal;
    if (typeof item.status === "string") packet.status = item.status;
    const refs = firstPresent(item, "person_refs", "personRefs");
    if (Array.isArray(refs)) packet.person_refs = textList(refs);
    out.push(packet);
  }
  return out;
}

export interface PacketDetail {
  packetId: string;
  personRefs: string[];
  claimFact: string;
  claimDate: string | null;
  claimPlace: string | null;
  portal: string | null;
  sourceRef: string | null;
  path: string | null;
  rawJson: string;
}

export function readPacket(data: unknown): PacketDetail | null {
  const value = unwrapRaw(data);
  if (!isObj(value)) return null;
  const id = nonEmptyText(value, "packet_id", "packetId");
  if (id === undefined) return null;
  const claim = objOrEmpty(value.claim);
  return {
    packetId: id,
    personRefs: textList(value.person_refs),
    claimFact: textOrEmpty(claim, "fact"),
    claimDate: textOrNull(claim, "date"),
    claimPlace: textOrNull(claim, "place"),
    portal: textOrNull(value, "portal"),
    sourceRef: textOrNull(objOrEmpty(value.source), "ref"),
    path: textOrNull(value, "path"),
    rawJson: indentedJson(value) ?? "",
  };
}

// ---------------------------------------------------------------------------------------------
// Share

export function readResultPath(data: unknown): string | null {
  if (data === undefined || data === null) return null;
  if (typeof data === "string") {
    const line = trimText(firstLine(data));
    return line === "" ? null : line;
  }
  if (!isObj(data)) return null;
  const path = str(data.path);
  if (path !== undefined && trimText(path) !== "") return trimText(path);
  const raw = str(data.raw);
  if (raw !== undefined) {
    const line = trimText(firstLine(raw));
    if (line.startsWith("/") || /^[A-Za-z]:[/\\]/.test(line) || line.includes("OvixVault") || line.includes("share")) {
      return line;
    }
  }
  return null;
}

export interface DeployResult {
  url: string | null;
  projectName: string | null;
  dryRun: boolean;
  distDir: string | null;
}

function deployFromText(text: string): DeployResult {
  const result: DeployResult = { url: null, projectName: null, dryRun: false, distDir: null };
  for (const line of text.split("\n")) {
    const url = /^\s*url:\s*(\S+)/i.exec(line);
    if (url?.[1]) result.url = url[1];
    const project = /^\s*pages_project:\s*(\S+)/i.exec(line);
    if (project?.[1]) result.projectName = project[1];
    if (/dry_run:\s*true/i.test(line)) result.dryRun = true;
  }
  return result;
}

export function readDeployResult(data: unknown): DeployResult {
  const value = unwrapRaw(data);
  if (typeof value === "string") return deployFromText(value);
  if (!isObj(value)) return { url: null, projectName: null, dryRun: false, distDir: null };
  const raw = str(value.raw);
  if (raw !== undefined && !("url" in value) && !("project_name" in value)) return deployFromText(raw);
  const url = str(value.url);
  return {
    url: url !== undefined && trimText(url) !== "" ? trimText(url) : null,
    projectName: textOrNull(value, "project_name", "projectName"),
    dryRun: isTrue(value, "dry_run", "dryRun"),
    distDir: textOrNull(value, "dist_dir", "distDir"),
  };
}

export interface AccessStatus {
  gated: boolean;
  domain: string | null;
  emails: string[];
  localEmails: string[];
  appId: string | null;
  reason: string | null;
}

export function readAccessStatus(data: unknown): AccessStatus {
  const value = objOrEmpty(unwrapRaw(data));
  return {
    gated: value.gated === true,
    domain: textOrNull(value, "domain"),
    emails: textList(value.emails),
    localEmails: textList(Array.isArray(value.local_emails) ? value.local_emails : value.localEmails),
    appId: textOrNull(value, "app_id", "appId"),
    reason: textOrNull(value, "reason"),
  };
}

export interface CfCheck {
  ok: boolean;
  hint: string;
}

export function readCfCheck(data: unknown): CfCheck {
  const value = unwrapRaw(data);
  if (!isObj(value)) return { ok: false, hint: "Connect Cloudflare before publishing." };
  const ok = value.ok === true;
  const hint = str(value.hint);
  if (hint !== undefined && trimText(hint) !== "") return { ok, hint: trimText(hint) };
  return { ok, hint: ok ? "Cloudflare looks connected." : "Connect Cloudflare before publishing." };
}

export interface AccessPlanResult {
  url: string | null;
  domain: string | null;
  emails: string[];
  dryRun: boolean;
  jsonPreview: string | null;
}

export function readAccessPlan(data: unknown): AccessPlanResult {
  const value = unwrapRaw(data);
  if (!isObj(value)) return { url: null, domain: null, emails: [], dryRun: false, jsonPreview: null };
  const url = str(value.url);
  const domain = textOrNull(value, "domain");
  let planUrl = url !== undefined && trimText(url) !== "" ? trimText(url) : null;
  if (planUrl === null && domain) planUrl = `https://${domain}`;
  return {
    url: planUrl,
    domain,
    emails: textList(value.emails),
    dryRun: isTrue(value, "dry_run", "dryRun"),
    jsonPreview: indentedJson(value),
  };
}

// ---------------------------------------------------------------------------------------------
// Playbook, next actions, pipeline, find

export interface PlaybookTask {
  task_id: string;
  portal: string;
}

export interface PlaybookPlan {
  tasks: PlaybookTask[];
  tasksDir: string | null;
  rawPreview: string | null;
}

function rawTextOf(data: unknown): string | null {
  if (isObj(data) && typeof data.raw === "string") return data.raw;
  return typeof data === "string" ? data : null;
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

export function normalizeDocStatus(word: string): string {
  const w = trimText(word).toLowerCase();
  switch (w) {
    case "":
    case "needed":
      return "identified";
    case "ordered":
      return "requested";
    case "filed":
    case "submitted":
      return "under_review";
    default:
      return w;
  }
}

// ---------------------------------------------------------------------------------------------
// Citizenship checklist

export interface AuthRegime {
  id: string;
  label: string;
  instrument: string;
  instrumentDocId: string | null;
  country: string;
  forced: boolean;
  overlayNote: string;
  detail: string;
}

export interface RedFlag {
  code: string;
  title: string;
  detail: string;
  suggestedPathway: string | null;
  haltAdmin: boolean;
}

export interface SoftFlag {
  code: string;
  title: string;
  uiPosture: string;
}

export interface ChecklistDocument {
  docId: string;
  title: string;
  requirement: string;
  apostille: boolean;
  authRegime: string;
  translation: string;
  filingGrade: boolean;
  status: string;
  statusNote: string;
}

export interface ChecklistStage {
  step: number;
  title: string;
  doneWhen: string;
}

export interface IusSoliGuide {
  country: string;
  label: string;
  model: string;
  primaryProof: string;
  packTip: string;
  conditionalGate: { code: string; require: string } | null;
}

export interface CitizenshipChecklist {
  schemaVersion: number;
  authRegime: AuthRegime | null;
  pathwayId: string;
  pathwayTitle: string;
  venue: string;
  adminHalt: boolean;
  redFlags: RedFlag[];
  softFlags: SoftFlag[];
  documents: ChecklistDocument[];
  stages: ChecklistStage[];
  foreignIusSoliGuides: IusSoliGuide[];
  note: string;
  disclaimer: string | null;
  paths: { playbookDir: string | null; citizenshipMd: string | null };
  findSubjectCount: number;
}

export function readCitizenshipChecklist(data: unknown): CitizenshipChecklist {
  const root = embeddedObject(data) ?? {};
  const pathway = objOrEmpty(root.pathway);
  const triage = objOrEmpty(root.triage);
  const paths = objOrEmpty(root.paths);
  const findContext = objOrEmpty(root.find_context);
  const guides = objOrEmpty(root.foreign_ius_soli_guides);
  const regime = root.auth_regime;
  const regimeId = isObj(regime) ? str(regime.id) : undefined;
  return {
    schemaVersion: typeof root.schema_version === "number" ? root.schema_version : 1,
    authRegime:
      isObj(regime) && regimeId !== undefined
        ? {
            id: regimeId,
            label: textOrEmpty(regime, "label"),
            instrument: textOrEmpty(regime, "instrument"),
            instrumentDocId: textOrNull(regime, "instrument_doc_id"),
            country: textOrEmpty(regime, "country"),
            forced: regime.forced === true,
            overlayNote: textOrEmpty(regime, "overlay_note"),
            detail: textOrEmpty(regime, "detail"),
          }
        : null,
    pathwayId: textOrEmpty(pathway, "id"),
    pathwayTitle: textOrEmpty(pathway, "title"),
    venue: textOrEmpty(pathway, "venue"),
    adminHalt: triage.admin_halt === true,
    redFlags: objects(triage.red_flags).map((f) => ({
      code: textOrEmpty(f, "code"),
      title: textOrEmpty(f, "title"),
      detail: textOrEmpty(f, "detail"),
      suggestedPathway: textOrNull(f, "suggested_pathway"),
      haltAdmin: f.halt_admin === true,
    })),
    softFlags: objects(triage.soft_flags).map((f) => ({
      code: textOrEmpty(f, "code"),
      title: textOrEmpty(f, "title"),
      uiPosture: textOrEmpty(f, "ui_posture"),
    })),
    documents: objects(root.documents).map((d) => ({
      docId: textOrEmpty(d, "doc_id"),
      title: textOrEmpty(d, "title"),
      requirement: textOrEmpty(d, "requirement"),
      apostille: d.apostille === true,
      authRegime: textOrEmpty(d, "auth_regime"),
      translation: textOrEmpty(d, "translation"),
      filingGrade: d.filing_grade === true,
      status: normalizeDocStatus(textOrEmpty(d, "status")),
      statusNote: textOrEmpty(d, "status_note"),
    })),
    stages: objects(root.stages).map((s) => ({
      step: typeof s.step === "number" ? s.step : 0,
      title: textOrEmpty(s, "title"),
      doneWhen: textOrEmpty(s, "done_when"),
    })),
    foreignIusSoliGuides: objects(guides.countries).map((g) => {
      const gate = g.conditional_gate;
      return {
        country: textOrEmpty(g, "country"),
        label: textOrEmpty(g, "label"),
        model: textOrEmpty(g, "model"),
        primaryProof: textOrEmpty(g, "primary_proof"),
        packTip: textOrEmpty(g, "pack_tip"),
        conditionalGate: isObj(gate) ? { code: textOrEmpty(gate, "code"), require: textOrEmpty(gate, "require") } : null,
      };
    }),
    note: textOrEmpty(root, "note"),
    disclaimer: textOrNull(triage, "disclaimer"),
    paths: { playbookDir: textOrNull(paths, "playbook_dir"), citizenshipMd: textOrNull(paths, "citizenship_md") },
    findSubjectCount: typeof findContext.subject_count === "number" ? findContext.subject_count : 0,
  };
}

// ---------------------------------------------------------------------------------------------
// Runs: cassette, portal, handwriting, annotation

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

// ---------------------------------------------------------------------------------------------
// Secrets and ids

export interface SecretEntry {
  secret_id: string;
  person_xref: string;
  kind: string;
  last4: string;
}

export function readSecretRegistry(data: unknown): SecretEntry[] {
  const value = unwrapRaw(data);
  const list = isObj(value) && Array.isArray(value.secrets) ? value.secrets : readList(data);
  const out: SecretEntry[] = [];
  for (const item of objects(list)) {
    const id = nonEmptyText(item, "secret_id", "secretId");
    if (id === undefined) continue;
    out.push({
      secret_id: id,
      person_xref: textOrEmpty(item, "person_xref", "person"),
      kind: textOrEmpty(item, "kind"),
      last4: textOrEmpty(item, "last4"),
    });
  }
  return out;
}

export function readResultId(data: unknown): string | null {
  if (typeof data === "string") return data;
  if (isObj(data)) return textOf(data, "raw") ?? textOf(data, "path") ?? textOf(data, "secret_id") ?? null;
  return null;
}

// ---------------------------------------------------------------------------------------------
// Texts

export function engineErrorText(error: Partial<EngineResponseError> | null | undefined): string {
  if (!error) return "unknown error";
  const stderr = trimText(typeof error.stderr === "string" ? error.stderr : "");
  const message = trimText(typeof error.message === "string" ? error.message : "");
  if (stderr !== "" && message !== "" && stderr !== message) return `${message}\n\n--- stderr ---\n${stderr}`;
  const code = typeof error.code === "string" ? error.code : "";
  return stderr || message || code || "unknown error";
}

const MISSING_TREE_HINT =
  "Start from your tree: on Inbox (or Home), use “Start from your tree (GEDCOM)…” to import a .ged file.";

export function withMissingTreeHint(text: string): string {
  const trimmed = trimText(text);
  if (/truth\.ged/i.test(trimmed) && /not found|missing|no such file|filenotfound/i.test(trimmed)) {
    return `${trimmed}\n\n${MISSING_TREE_HINT}`;
  }
  return trimmed;
}

export function previewText(data: unknown, limit = 1200): string {
  if (data === undefined || data === null) return "";
  let text: string;
  if (typeof data === "string") text = data;
  else if (isObj(data) && typeof data.raw === "string") text = data.raw;
  else if (typeof data === "object") text = indentedJson(data) ?? String(data);
  else text = String(data);
  return charCount(text) > limit ? `${firstChars(text, limit)}…` : text;
}

// ---------------------------------------------------------------------------------------------
// Person references

export function isUnattachedRef(ref: string): boolean {
  const value = trimText(ref).toUpperCase();
  return value === "@UNKNOWN@" || /^@HINT\d+@$/.test(value);
}

export function allRefsUnattached(refs: readonly string[] | null | undefined): boolean {
  return !refs || refs.length === 0 || refs.every(isUnattachedRef);
}

export function unattachedReason(xref: string): string | null {
  if (trimText(xref) === "") {
    return "This find is not attached to anyone yet. Open “View evidence”, then re-run it from Research with a person chosen.";
  }
  if (isUnattachedRef(xref)) {
    return "This find is not attached to a person yet, so there is nowhere to add it. On Research, choose who the record is about under “Read old handwriting” and run it again — or add that person to your tree first by importing a GEDCOM on Home.";
  }
  return null;
}

export function personLabel(xref: string, people: readonly ProjectPerson[] | null | undefined, displayName?: string | null): string {
  if (displayName && trimText(displayName) !== "") return trimText(displayName);
  if (trimText(xref) === "" || isUnattachedRef(xref)) return "Not attached to anyone yet";
  const person = people?.find((p) => p.xref === xref);
  if (person && typeof person.name === "string" && trimText(person.name) !== "") return trimText(person.name);
  return xref;
}
