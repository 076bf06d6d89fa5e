// What the Approve screen shows and enables, from plain values: the cards of the pending
// suggestions, the question before adding one, the evidence panel, the lines, and the person
// remembered after an approval. What the engine gave is cut for drawing (forDrawing); the
// suggestions and the remembered person keep it whole.
import { personLabel, unattachedReason } from "../../bridge/engineTexts";
import type { PacketDetail, Proposal } from "../../engine";
import type { ProjectPerson } from "../../bridge/types";
import { DRAWN_CHARS, forDrawing, trimText } from "../../lib/text";
import type { ActiveSubject } from "../../workflow/activeSubject";
import { text } from "../../texts";

/**
 * The year remembered for a date: its first whole run of exactly four digits ("12 MAR 1923",
 * "ABT 1923", "1923-03-12" give 1923); empty when the date is not a text or has no such run.
 */
export function yearOfDate(date: unknown): string {
  if (typeof date !== "string") return "";
  return /(?:^|\D)(\d{4})(?!\d)/.exec(date)?.[1] ?? "";
}

export interface ProposalCard {
  id: string;
  /** The id as the card draws it. */
  shownId: string;
  /** How the person is named: on the card and in the question before adding. */
  label: string;
  /** Adding it creates a person in the tree. */
  createsPerson: boolean;
  /** "New person", or the fact's tag ("FACT" without one), then the date and place when given. */
  fact: string;
  /** Why it cannot be added; null when it can. */
  blocked: string | null;
  packetId: string | null;
}

const shownName = (value: string) => forDrawing(value, DRAWN_CHARS.name);

function factLine(proposal: Proposal): string {
  const parts = [proposal.creates_indi === true ? text("approve.newPerson") : proposal.fact.tag || text("approve.factFallback")];
  if (proposal.fact.date) parts.push(proposal.fact.date);
  if (proposal.fact.place) parts.push(proposal.fact.place);
  return parts.map(shownName).join(text("approve.separator"));
}

/** The card of one suggestion (the queue draws only the cards in view). */
export function proposalCard(p: Proposal, people: readonly ProjectPerson[]): ProposalCard {
  return {
    id: p.proposal_id,
    shownId: shownName(p.proposal_id),
    label: shownName(personLabel(p.xref, people, p.display_name)),
    createsPerson: p.creates_indi === true,
    fact: factLine(p),
    blocked: unattachedReason(p.xref),
    packetId: p.evidence_packet_id ? p.evidence_packet_id : null,
  };
}

export function proposalCards(proposals: readonly Proposal[], people: readonly ProjectPerson[]): ProposalCard[] {
  return proposals.map((p) => proposalCard(p, people));
}

/**
 * The yes/no question before adding a suggestion to the tree, naming the person as its card does
 * ("this person" when the suggestion is no longer listed).
 */
export function approveQuestion(card: Pick<ProposalCard, "label" | "createsPerson"> | undefined): string {
  return text(card?.createsPerson === true ? "approve.askCreates" : "approve.askAddRecord", { label: card?.label ?? text("approve.thisPerson") });
}

/** The person remembered as the project's active subject once a suggestion is on the tree. */
export function approvedSubject(proposal: Proposal, people: readonly ProjectPerson[]): Omit<ActiveSubject, "updatedAt"> {
  const display = trimText(proposal.display_name ?? "");
  return {
    name: display !== "" ? display : personLabel(proposal.xref, people),
    year: yearOfDate(proposal.fact.date),
    place: typeof proposal.fact.place === "string" ? proposal.fact.place : "",
    status: "on_tree",
  };
}

/** The line after a suggestion was added to the tree, naming the person as remembered. */
export function addedStatus(name: string): string {
  return text("approve.added", { name: shownName(name) });
}

/** The line after a suggestion was rejected. */
export function rejectedStatus(proposalId: string): string {
  return text("approve.rejected", { id: shownName(proposalId) });
}

/** The line once a suggestion's evidence is shown. */
export function evidenceStatus(packetId: string): string {
  return text("approve.evidenceStatus", { id: shownName(packetId) });
}

export function queueStatus(count: number): string {
  return count === 0 ? text("approve.nothingWaiting") : text("approve.waiting", { count });
}

export function folderHint(vaultRoot: string, device: string): string {
  return text("approve.filesSavedIn", { folder: vaultRoot !== "" ? vaultRoot : text("approve.defaultVault", { device }) });
}

export interface EvidenceView {
  heading: string;
  people: string;
  claim: string;
  portal: string | null;
  sourceRef: string | null;
  path: string | null;
  json: string;
}

/** The evidence panel as drawn; `path` stays whole, for revealing the folder. */
export function evidenceView(packet: PacketDetail): EvidenceView {
  const claim = [packet.claimFact || text("approve.none")];
  if (packet.claimDate) claim.push(packet.claimDate);
  if (packet.claimPlace) claim.push(packet.claimPlace);
  const people = packet.personRefs.map(shownName).join(", ");
  return {
    heading: text("approve.evidenceHeading", { id: shownName(packet.packetId) }),
    people: packet.personRefs.length > 0 ? forDrawing(people) : text("approve.none"),
    claim: claim.map(shownName).join(text("approve.separator")),
    portal: packet.portal ? text("approve.portal", { portal: shownName(packet.portal) }) : null,
    sourceRef: packet.sourceRef ? forDrawing(packet.sourceRef) : null,
    path: packet.path ? packet.path : null,
    json: forDrawing(packet.rawJson, DRAWN_CHARS.block),
  };
}
