// Proposals and evidence packets: "truth.propose", "truth.packets", "truth.packet",
// "truth.review", "truth.approve" (token-gated), "truth.reject", "truth.audit-exhibits",
// "truth.propose-candidate", "truth.propose-person"; and the engine's placeholders for a find that
// is not tied to a person yet (read in bridge/engineTexts, beside the texts that name a person).
import { indentedJson, trimText } from "../lib/text";
import {
  firstPresent,
  isObj,
  nonEmptyText,
  objOrEmpty,
  textList,
  textOf,
  textOrEmpty,
  textOrNull,
  textOrNullIfPresent,
} from "./fields";
import { given, requireToken, send, type Args, type RunOptions } from "./send";
import { embeddedObject, readList, unwrapRaw } from "./shapes";

export { allRefsUnattached, isUnattachedRef } from "../bridge/engineTexts";

// ---- requests -----------------------------------------------------------------------------------

export function truthPropose(projectId: string, packetId: string, run?: RunOptions) {
  return send("truth.propose", projectId, { packetId }, run);
}

export function truthPackets(projectId: string, run?: RunOptions) {
  return send("truth.packets", projectId, {}, run);
}

export function truthPacket(projectId: string, packetId: string, run?: RunOptions) {
  return send("truth.packet", projectId, { packetId }, run);
}

export function truthReview(projectId: string, options: { all?: boolean } = {}, run?: RunOptions) {
  return send("truth.review", projectId, options.all ? { all: true } : {}, run);
}

export async function truthApprove(
  projectId: string,
  proposalId: string,
  approvedBy: string | null | undefined,
  confirmToken: string | null | undefined,
  run?: RunOptions,
) {
  const token = requireToken(confirmToken, "confirmToken required for truth.approve");
  return send("truth.approve", projectId, {
    proposalId,
    approvedBy: given(approvedBy) ? approvedBy : "human",
    confirmToken: token,
  }, run);
}

export function truthReject(projectId: string, proposalId: string, run?: RunOptions) {
  return send("truth.reject", projectId, { proposalId }, run);
}

export function truthAuditExhibits(projectId: string, run?: RunOptions) {
  return send("truth.audit-exhibits", projectId, {}, run);
}

export function truthProposeCandidate(projectId: string, sha: string, candidateId: string, run?: RunOptions) {
  return send("truth.propose-candidate", projectId, { sha, candidateId }, run);
}

export interface ProposedPerson {
  name: string;
  place?: string | null;
  birthYear?: string | number | null;
  notes?: string | null;
  force?: boolean;
}

export function truthProposePerson(projectId: string, person: ProposedPerson, run?: RunOptions) {
  const args: Args = { name: trimText(person.name) };
  const place = trimText(person.place ?? "");
  if (place !== "") args.place = place;
  const year = person.birthYear == null ? "" : trimText(String(person.birthYear));
  if (year !== "") args.birthYear = year;
  const notes = trimText(person.notes ?? "");
  if (notes !== "") args.notes = notes;
  if (person.force) args.force = true;
  return send("truth.propose-person", projectId, args, run);
}

// ---- answers ------------------------------------------------------------------------------------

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


/** A count the answer gives: a number as it is, a list by its length; undefined otherwise. */
function countOf(value: unknown): number | undefined {
  if (typeof value === "number" && Number.isFinite(value)) return value;
  return Array.isArray(value) ? value.length : undefined;
}

/**
 * Whether an exhibit audit says that every claim is covered: its flag `all_covered` (or
 * `allCovered`) is true, or its count of `uncovered` claims (a list or a number) is 0, or its
 * `covered` count reaches its `claims` count. Anything in the answer that says otherwise (the
 * flag false, an uncovered claim, fewer covered than claimed) wins; an answer that says none of
 * this is not read as covered.
 */
export function auditAllCovered(data: unknown): boolean {
  const audit = embeddedObject(data);
  if (!audit) return false;
  const flag = firstPresent(audit, "all_covered", "allCovered");
  const uncovered = countOf(audit.uncovered);
  const claims = countOf(audit.claims);
  const covered = countOf(audit.covered);
  const byCounts = claims !== undefined && covered !== undefined ? covered >= claims : undefined;
  if (flag === false || (uncovered !== undefined && uncovered > 0) || byCounts === false) return false;
  return flag === true || uncovered === 0 || byCounts === true;
}
