// Proposals and evidence packets: "truth.propose", "truth.packets", "truth.packet",
// "truth.review", "truth.approve" (token-gated), "truth.reject", "truth.audit-exhibits",
// "truth.propose-candidate", "truth.propose-person".
import { trimText } from "../lib/text";
import { given, requireToken, send, type Args, type RunOptions } from "./send";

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
