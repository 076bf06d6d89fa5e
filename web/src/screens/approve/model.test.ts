import { describe, expect, it } from "vitest";
import type { PacketDetail, Proposal } from "../../engine";
import {
  approveQuestion,
  approvedSubject,
  evidenceView,
  folderHint,
  proposalCard,
  proposalCards,
  queueStatus,
  yearOfDate,
} from "./model";

const people = [
  { name: "Maria Rossi", xref: "@I1@" },
  { name: "  ", xref: "@I2@" },
];
const proposal = (over: Partial<Proposal> = {}): Proposal => ({
  proposal_id: "prop_1",
  xref: "@I1@",
  fact: { tag: "BIRT" },
  status: "pending",
  ...over,
});

describe("yearOfDate", () => {
  it.each<[unknown, string]>([
    ["12 MAR 1923", "1923"],
    ["1923", "1923"],
    ["ABT 1923", "1923"],
    ["BET 1920 AND 1925", "1920"],
    ["1923-03-12", "1923"],
    ["12.03.1923", "1923"],
    ["3/12/1923", "1923"],
    ["12 MAR 19234", ""],
    ["12 MAR 23", ""],
    ["", ""],
    [null, ""],
    [1923, ""],
  ])("%j gives %j", (date, year) => {
    expect(yearOfDate(date)).toBe(year);
  });
});

describe("proposalCards", () => {
  it.each<[string, Partial<Proposal>, { label: string; fact: string; blocked: boolean; packetId: string | null }]>([
    ["a fact of a known person", { fact: { tag: "BIRT", date: "1 JAN 1900", place: "Bari" } }, { label: "Maria Rossi", fact: "BIRT · 1 JAN 1900 · Bari", blocked: false, packetId: null }],
    ["a new person with evidence", { creates_indi: true, xref: "@I9@", evidence_packet_id: "ep_1" }, { label: "@I9@", fact: "New person", blocked: false, packetId: "ep_1" }],
    ["a display name over the tree's name", { display_name: " Mary Ross ", fact: { tag: "", place: null } }, { label: "Mary Ross", fact: "FACT", blocked: false, packetId: null }],
    ["a blank name in the tree", { xref: "@I2@" }, { label: "@I2@", fact: "BIRT", blocked: false, packetId: null }],
    ["a placeholder", { xref: "@UNKNOWN@" }, { label: "Not attached to anyone yet", fact: "BIRT", blocked: true, packetId: null }],
    ["no xref", { xref: "", evidence_packet_id: "" }, { label: "Not attached to anyone yet", fact: "BIRT", blocked: true, packetId: null }],
  ])("%s", (_name, over, expected) => {
    const [card] = proposalCards([proposal(over)], people);
    expect({ label: card?.label, fact: card?.fact, blocked: card?.blocked !== null, packetId: card?.packetId }).toEqual(expected);
  });

  it("gives the reason that blocks a placeholder", () => {
    expect(proposalCards([proposal({ xref: "@hint12@" })], people)[0]?.blocked).toMatch(/^This find is not attached to a person yet/);
  });
});

describe("approveQuestion", () => {
  it.each<[string, Proposal | undefined, string]>([
    [
      "one that creates a person",
      proposal({ creates_indi: true, display_name: "Giuseppe" }),
      "Add Giuseppe to your family tree?\n\nThis creates one person. You only need to do this once for them.",
    ],
    [
      "a record of a known person",
      proposal({ creates_indi: false }),
      "Add this record to Maria Rossi in your family tree?\n\nYou can always look at it again later, and rejecting it changes nothing.",
    ],
    [
      "one no longer listed",
      undefined,
      "Add this record to this person in your family tree?\n\nYou can always look at it again later, and rejecting it changes nothing.",
    ],
  ])("%s", (_name, p, question) => {
    expect(approveQuestion(p ? proposalCard(p, people) : undefined)).toBe(question);
  });

  it("names the person as the card shows them, whatever the card's label is made of", () => {
    expect(approveQuestion({ label: "Nonna Maria (Lucca)", createsPerson: false })).toBe(
      "Add this record to Nonna Maria (Lucca) in your family tree?\n\nYou can always look at it again later, and rejecting it changes nothing.",
    );
    for (const p of [proposal({ display_name: " Mary Ross " }), proposal({ xref: "@I2@", creates_indi: true }), proposal({ xref: "@HINT4@" })]) {
      const card = proposalCard(p, people);
      expect(approveQuestion(card)).toContain(` ${card.label} `);
    }
  });
});

describe("approvedSubject", () => {
  it.each<[string, Partial<Proposal>, { name: string; year: string; place: string }]>([
    ["display name, day-first date, place", { display_name: " Giuseppe Rossi ", fact: { tag: "BIRT", date: "12 MAR 1923", place: "Bari, Puglia" } }, { name: "Giuseppe Rossi", year: "1923", place: "Bari, Puglia" }],
    ["the tree's name, a null date", { fact: { tag: "BIRT", date: null, place: null } }, { name: "Maria Rossi", year: "", place: "" }],
    ["a blank display name", { display_name: "  ", xref: "@I7@", fact: { tag: "DEAT", date: "ABT 1899" } }, { name: "@I7@", year: "1899", place: "" }],
  ])("%s", (_name, over, expected) => {
    expect(approvedSubject(proposal(over), people)).toEqual({ ...expected, status: "on_tree" });
  });
});

describe("lines and hints", () => {
  it.each<[number, string]>([
    [0, "Nothing waiting"],
    [1, "1 suggestion(s) waiting"],
    [3, "3 suggestion(s) waiting"],
  ])("queue of %i", (count, line) => {
    expect(queueStatus(count)).toBe(line);
  });

  it("names the custom folder, else the default vault on the device", () => {
    expect(folderHint("/data/Vault", "this computer")).toBe("Files saved in: /data/Vault");
    expect(folderHint("", "this computer")).toBe("Files saved in: (default family vault on this computer)");
  });
});

describe("evidenceView", () => {
  const packet: PacketDetail = {
    packetId: "ep_1",
    personRefs: ["@I1@", "@I2@"],
    claimFact: "BIRT",
    claimDate: "1900",
    claimPlace: "Bari",
    portal: "antenati",
    sourceRef: "ark:/1234",
    path: "/v/fam/packets/ep_1",
    rawJson: "{}",
  };
  it("a full packet", () => {
    expect(evidenceView(packet)).toEqual({
      heading: "Evidence · ep_1",
      people: "@I1@, @I2@",
      claim: "BIRT · 1900 · Bari",
      portal: "Source portal: antenati",
      sourceRef: "ark:/1234",
      path: "/v/fam/packets/ep_1",
      json: "{}",
    });
  });
  it("a packet whose texts are of any length is drawn cut, its folder kept whole", () => {
    const long = (c: string, n: number) => c.repeat(n);
    const view = evidenceView({
      ...packet,
      packetId: long("p", 300),
      personRefs: [long("r", 300), "@I2@"],
      claimPlace: long("b", 300),
      portal: long("a", 300),
      sourceRef: long("s", 5000),
      path: long("/", 5000),
      rawJson: long("j", 30000),
    });
    expect(view).toEqual({
      heading: `Evidence · ${long("p", 200)}…`,
      people: `${long("r", 200)}…, @I2@`,
      claim: `BIRT · 1900 · ${long("b", 200)}…`,
      portal: `Source portal: ${long("a", 200)}…`,
      sourceRef: `${long("s", 4000)}…`,
      path: long("/", 5000),
      json: `${long("j", 20000)}…`,
    });
  });
  it("an empty packet", () => {
    const empty = { ...packet, personRefs: [], claimFact: "", claimDate: null, claimPlace: null, portal: null, sourceRef: null, path: null };
    expect(evidenceView(empty)).toMatchObject({ people: "—", claim: "—", portal: null, sourceRef: null, path: null });
  });
});
