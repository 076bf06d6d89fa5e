// Every engine request the page sends is built here: which command, whether it names the
// project, which arguments with which fixed values, and which refuse to go out without a
// confirmation token. Each builder adds the custom vault folder and answers the EngineResponse.
import { runEngineRequest } from "../bridge/shellClient";
import { allRefsUnattached, readPackets, readProposals } from "../bridge/readers";
import type { EngineResponse, OvixRequest } from "../bridge/types";
import { trimText } from "../lib/text";
import { CHECKLIST_FLAGS, type ChecklistFlag } from "./checklistFlags";
import { withVaultRoot } from "./pageSettings";

type Args = Record<string, unknown>;

function send(cmd: string, projectId: string | undefined, args: Args = {}): Promise<EngineResponse> {
  const request: OvixRequest = projectId === undefined ? { cmd, args } : { cmd, projectId, args };
  return runEngineRequest(withVaultRoot(request));
}

function given(value: string | null | undefined): value is string {
  return typeof value === "string" && value !== "";
}

function givenList<T>(value: readonly T[] | null | undefined): value is readonly T[] {
  return Array.isArray(value) && value.length > 0;
}

function requireToken(token: string | null | undefined, message: string): string {
  if (!given(token)) throw new Error(message);
  return token;
}

// ---------------------------------------------------------------------------------------------
// Projects (with a short-lived cache of the listing)

const LIST_VALIDITY_MS = 10_000;

interface ListCacheEntry {
  key: string;
  expiresAt: number | "pending";
  answer: Promise<EngineResponse>;
}

let listCache: ListCacheEntry | null = null;

/**
 * Lists the projects. Callers with the same vault folder share one pending call, and a
 * successful listing is reused for ten seconds. A refused or failed listing is not kept, so the
 * next listing asks the engine again.
 */
export function listProjects(): Promise<EngineResponse> {
  const request = withVaultRoot({ cmd: "project.list", args: {} });
  const key = request.vaultRoot ?? "";
  const now = Date.now();
  if (listCache && listCache.key === key && (listCache.expiresAt === "pending" || listCache.expiresAt > now)) {
    return listCache.answer;
  }
  const entry: ListCacheEntry = { key, expiresAt: "pending", answer: runEngineRequest(request) };
  listCache = entry;
  entry.answer.then(
    (response) => {
      if (listCache !== entry) return;
      if (response.ok) entry.expiresAt = Date.now() + LIST_VALIDITY_MS;
      else listCache = null;
    },
    () => {
      if (listCache === entry) listCache = null;
    },
  );
  return entry.answer;
}

export async function createProject(projectId: string): Promise<EngineResponse> {
  const response = await send("project.new", projectId);
  if (response.ok) listCache = null;
  return response;
}

// ---------------------------------------------------------------------------------------------
// Intake and the tree

export function intakeAdd(projectId: string, paths: readonly string[]) {
  return send("intake.add", projectId, { paths: [...paths] });
}

export function intakeList(projectId: string) {
  return send("intake.list", projectId);
}

export function intakeReadLatest(projectId: string) {
  return send("intake.read", projectId, { latestText: true });
}

export function intakeReadSha(projectId: string, sha256: string) {
  return send("intake.read", projectId, { sha256 });
}

export function truthImport(projectId: string, gedPath: string) {
  return send("truth.import", projectId, { gedPath });
}

export function truthPropose(projectId: string, packetId: string) {
  return send("truth.propose", projectId, { packetId });
}

export function truthPackets(projectId: string) {
  return send("truth.packets", projectId);
}

export function truthPacket(projectId: string, packetId: string) {
  return send("truth.packet", projectId, { packetId });
}

export function truthReview(projectId: string, options: { all?: boolean } = {}) {
  return send("truth.review", projectId, options.all ? { all: true } : {});
}

export async function truthApprove(
  projectId: string,
  proposalId: string,
  approvedBy: string | null | undefined,
  confirmToken: string | null | undefined,
) {
  const token = requireToken(confirmToken, "confirmToken required for truth.approve");
  return send("truth.approve", projectId, {
    proposalId,
    approvedBy: given(approvedBy) ? approvedBy : "human",
    confirmToken: token,
  });
}

export function truthReject(projectId: string, proposalId: string) {
  return send("truth.reject", projectId, { proposalId });
}

export function truthAuditExhibits(projectId: string) {
  return send("truth.audit-exhibits", projectId);
}

export function truthProposeCandidate(projectId: string, sha: string, candidateId: string) {
  return send("truth.propose-candidate", projectId, { sha, candidateId });
}

export interface ProposedPerson {
  name: string;
  place?: string | null;
  birthYear?: string | number | null;
  notes?: string | null;
  force?: boolean;
}

export function truthProposePerson(projectId: string, person: ProposedPerson) {
  const args: Args = { name: trimText(person.name) };
  const place = trimText(person.place ?? "");
  if (place !== "") args.place = place;
  const year = person.birthYear == null ? "" : trimText(String(person.birthYear));
  if (year !== "") args.birthYear = year;
  const notes = trimText(person.notes ?? "");
  if (notes !== "") args.notes = notes;
  if (person.force) args.force = true;
  return send("truth.propose-person", projectId, args);
}

// ---------------------------------------------------------------------------------------------
// Share

export function shareBuild(projectId: string, mode?: string | null) {
  return send("share.build", projectId, { mode: given(mode) ? mode : "family" });
}

export interface ShareDeployOptions {
  dryRun?: boolean;
  pagesProject?: string | null;
  mode?: string | null;
  noRebuild?: boolean;
  allowUngated?: boolean;
  confirmToken?: string | null;
}

export async function shareDeploy(projectId: string, options: ShareDeployOptions = {}) {
  const dryRun = options.dryRun !== false;
  const args: Args = { dryRun, json: true };
  if (given(options.pagesProject)) args.pagesProject = options.pagesProject;
  if (given(options.mode)) args.mode = options.mode;
  if (options.noRebuild) args.noRebuild = true;
  if (options.allowUngated) args.allowUngated = true;
  if (!dryRun) args.confirmToken = requireToken(options.confirmToken, "confirmToken required for live share.deploy");
  return send("share.deploy", projectId, args);
}

export interface AccessPlanOptions {
  projectId?: string | null;
  pagesProject: string;
  email?: string | null;
  emails?: readonly string[] | null;
  apply?: boolean;
  confirmToken?: string | null;
}

export function accessPlanArgs(options: AccessPlanOptions): Args {
  const args: Args = { pagesProject: options.pagesProject };
  if (given(options.email)) args.email = options.email;
  if (givenList(options.emails)) args.emails = [...options.emails];
  if (options.apply) {
    args.apply = true;
    args.confirmToken = requireToken(options.confirmToken, "confirmToken required for share.accessPlan --apply");
  }
  return args;
}

export async function shareAccessPlan(options: AccessPlanOptions) {
  const args = accessPlanArgs(options);
  return send("share.accessPlan", given(options.projectId) ? options.projectId : undefined, args);
}

export function shareAccessStatus(pagesProject: string, projectId: string) {
  return send("share.accessStatus", projectId, { pagesProject });
}

export function shareCfCheck() {
  return send("share.cfCheck", undefined);
}

// ---------------------------------------------------------------------------------------------
// Find, playbooks, citizenship

export function playbookPlan(projectId: string) {
  return send("playbook.plan", projectId);
}

export function findPlan(projectId: string) {
  return send("find.plan", projectId);
}

export function findChecklist(projectId: string) {
  return send("find.checklist", projectId);
}

export type CitizenshipChecklistOptions = {
  pathway?: string | null;
  fromFind?: boolean;
  authCountry?: string | null;
  authRegime?: string | null;
} & Partial<Record<ChecklistFlag, boolean>>;

export function citizenshipChecklist(projectId: string, options: CitizenshipChecklistOptions = {}) {
  const args: Args = {};
  if (given(options.pathway)) args.pathway = options.pathway;
  if (options.fromFind) args.fromFind = true;
  if (given(options.authCountry)) args.authCountry = options.authCountry;
  if (given(options.authRegime)) args.authRegime = options.authRegime;
  for (const flag of CHECKLIST_FLAGS) {
    if (options[flag]) args[flag] = true;
  }
  return send("citizenship.checklist", projectId, args);
}

export function citizenshipStatus(
  projectId: string,
  options: { docId?: string | null; status?: string | null; note?: string | null } = {},
) {
  const args: Args = {};
  if (given(options.docId)) args.docId = options.docId;
  if (given(options.status)) args.status = options.status;
  if (given(options.note)) args.note = options.note;
  return send("citizenship.status", projectId, args);
}

export function playbookRun(projectId: string, options: { portals: string; only?: string | null }) {
  const args: Args = { portals: options.portals };
  if (given(options.only)) args.only = options.only;
  return send("playbook.run", projectId, args);
}

export async function portalRun(
  projectId: string,
  options: { portal: string; mode?: string | null; task?: string | null; confirmToken?: string | null },
) {
  const mode = given(options.mode) ? options.mode : "cassette";
  const args: Args = { portal: options.portal, mode };
  if (given(options.task)) args.task = options.task;
  if (mode === "live") args.confirmToken = requireToken(options.confirmToken, "confirmToken required for live portal.run");
  return send("portal.run", projectId, args);
}

export function htrSubmit(projectId: string, image: string, options: { person?: string | null } = {}) {
  const args: Args = { image };
  if (given(options.person)) args.person = options.person;
  return send("htr.submit", projectId, args);
}

// ---------------------------------------------------------------------------------------------
// Document pipeline

export interface PipelineRunOptions {
  images?: readonly string[] | null;
  fromIntake?: boolean;
  shas?: readonly string[] | null;
  stages?: string | null;
  jobId?: string | null;
  withMatch?: boolean;
}

export function pipelineRun(projectId: string, options: PipelineRunOptions = {}) {
  const args: Args = {};
  if (givenList(options.images)) args.images = [...options.images];
  if (options.fromIntake) args.fromIntake = true;
  if (givenList(options.shas)) args.shas = [...options.shas];
  if (given(options.stages)) args.stages = options.stages;
  if (given(options.jobId)) args.jobId = options.jobId;
  if (options.withMatch) args.withMatch = true;
  return send("pipeline.run", projectId, args);
}

export function pipelineStatus(projectId: string) {
  return send("pipeline.status", projectId);
}

export function pipelineMatch(projectId: string, sha: string) {
  return send("pipeline.match", projectId, { sha });
}

// ---------------------------------------------------------------------------------------------
// Without a project

export function tintAnnotate(text: string, options: { mode: string; file?: string | null }) {
  const args: Args = { mode: options.mode };
  if (given(options.file)) args.file = options.file;
  else args.text = text;
  return send("tint.annotate", undefined, args);
}

export function supportPack(options: { via?: string | null; engineOk?: boolean | null } = {}) {
  const args: Args = {};
  if (given(options.via)) args.via = options.via;
  if (typeof options.engineOk === "boolean") args.engineOk = options.engineOk;
  return send("support.pack", undefined, args);
}

// ---------------------------------------------------------------------------------------------
// Automatic proposal of new finds

export interface AutoProposeResult {
  proposed: number;
  skipped: number;
  pending: number;
  needsPerson: number;
  errors: string[];
}

function failureMessage(response: EngineResponse, fallback: string): string {
  const message = response.error?.message;
  return typeof message === "string" && message !== "" ? message : fallback;
}

/**
 * Proposes every evidence packet that is tied to a person and not yet proposed, one after
 * another. Packets without a person are left for the user.
 */
export async function autoPropose(projectId: string): Promise<AutoProposeResult> {
  const result: AutoProposeResult = { proposed: 0, skipped: 0, pending: 0, needsPerson: 0, errors: [] };
  const packetsResponse = await truthPackets(projectId);
  if (!packetsResponse.ok) {
    result.errors.push(failureMessage(packetsResponse, "truth.packets failed"));
    return result;
  }
  const packets = readPackets(packetsResponse.data);
  const all = await truthReview(projectId, { all: true });
  const proposed = new Set<string>();
  if (all.ok) {
    for (const proposal of readProposals(all.data)) {
      if (proposal.evidence_packet_id) proposed.add(proposal.evidence_packet_id);
    }
  }
  for (const packet of packets) {
    if (proposed.has(packet.packet_id)) {
      result.skipped++;
      continue;
    }
    if (allRefsUnattached(packet.person_refs)) {
      result.needsPerson++;
      result.skipped++;
      continue;
    }
    const response = await truthPropose(projectId, packet.packet_id);
    if (response.ok) {
      result.proposed++;
      proposed.add(packet.packet_id);
    } else {
      result.errors.push(`${packet.packet_id}: ${failureMessage(response, "truth.propose failed")}`);
    }
  }
  const pending = await truthReview(projectId);
  result.pending = pending.ok ? readProposals(pending.data).length : 0;
  return result;
}

/** For tests: forget the cached project listing. */
export function resetProjectListCache(): void {
  listCache = null;
}
