// Proposals and evidence packets: "truth.propose", "truth.packets", "truth.packet",
// "truth.review", "truth.approve" (token-gated), "truth.reject", "truth.audit-exhibits",
// "truth.propose-candidate", "truth.propose-person".
import { trimText } from "../lib/text";
import { given, requireToken, send, type Args } from "./send";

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
