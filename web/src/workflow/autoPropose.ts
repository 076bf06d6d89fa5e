// Automatic proposal of new finds: every evidence packet that is tied to a person and not yet
// proposed becomes a proposal, one after another; the finds wait on Approve.
import { allRefsUnattached, readPackets, readProposals, truthPackets, truthPropose, truthReview } from "../engine";
import type { RunOptions } from "../bridge/shellClient";
import type { EngineResponse } from "../bridge/types";
import { text } from "../texts";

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
 * another. Packets without a person are left for the user. Every request goes with `run`.
 */
export async function autoPropose(projectId: string, run?: RunOptions): Promise<AutoProposeResult> {
  const result: AutoProposeResult = { proposed: 0, skipped: 0, pending: 0, needsPerson: 0, errors: [] };
  const packetsResponse = await truthPackets(projectId, run);
  if (!packetsResponse.ok) {
    result.errors.push(failureMessage(packetsResponse, text("engine.packetsFailed")));
    return result;
  }
  const packets = readPackets(packetsResponse.data);
  const all = await truthReview(projectId, { all: true }, run);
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
    const response = await truthPropose(projectId, packet.packet_id, run);
    if (response.ok) {
      result.proposed++;
      proposed.add(packet.packet_id);
    } else {
      result.errors.push(`${packet.packet_id}: ${failureMessage(response, text("engine.proposeFailed"))}`);
    }
  }
  const pending = await truthReview(projectId, {}, run);
  result.pending = pending.ok ? readProposals(pending.data).length : 0;
  return result;
}
