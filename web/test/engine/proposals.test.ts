import { describe, expect, it } from "vitest";
import * as R from "../../src/engine";

const raw = (text: string) => ({ raw: text });

describe("proposals and packets", () => {
  it("readProposals keeps optional fields only when usable", () => {
    const data = [
      {
        proposal_id: "p1",
        xref: "@I1@",
        fact: { tag: "BIRT", date: null, place: "Lucca" },
        evidencePacketId: "ep_1",
        approved_by: null,
        displayName: "Maria",
        createsIndi: false,
      },
      { proposalId: "p2", fact: { date: 1900 }, status: "approved", creates_indi: true, rejected_by: 3 },
      { proposal_id: "" },
      { xref: "@I2@" },
    ];
    expect(R.readProposals(data)).toEqual([
      {
        proposal_id: "p1",
        xref: "@I1@",
        fact: { tag: "BIRT", date: null, place: "Lucca" },
        evidence_packet_id: "ep_1",
        status: "pending",
        approved_by: null,
        display_name: "Maria",
        creates_indi: false,
      },
      { proposal_id: "p2", xref: "", fact: { tag: "" }, status: "approved", creates_indi: true },
    ]);
    expect(R.readProposals(raw('[{"proposal_id":"r"}]'))).toHaveLength(1);
    expect(R.readProposals({ projects: [{ proposal_id: "s" }] })).toHaveLength(1);
    expect(R.readProposals("text")).toEqual([]);
  });

  it("readPackets takes the first present spelling", () => {
    expect(
      R.readPackets([
        { packet_id: "ep_1", portal: "antenati", status: 2, person_refs: ["@I1@", 3] },
        { packetId: "ep_2", personRefs: ["@HINT1@"] },
        { packet_id: 9, packetId: "ep_3" },
        { packet_id: "ep_4", person_refs: "x", personRefs: ["@I2@"] },
      ]),
    ).toEqual([
      { packet_id: "ep_1", portal: "antenati", person_refs: ["@I1@"] },
      { packet_id: "ep_2", person_refs: ["@HINT1@"] },
      { packet_id: "ep_4" },
    ]);
  });

  it("readPacket reads the detail and keeps the whole value", () => {
    const value = {
      packetId: "ep_1",
      person_refs: ["@I1@", null],
      claim: { fact: "BIRT", date: "1901", place: 5 },
      portal: "antenati",
      source: { ref: "film 12" },
    };
    expect(R.readPacket(raw(JSON.stringify(value)))).toEqual({
      packetId: "ep_1",
      personRefs: ["@I1@"],
      claimFact: "BIRT",
      claimDate: "1901",
      claimPlace: null,
      portal: "antenati",
      sourceRef: "film 12",
      path: null,
      rawJson: JSON.stringify(value, null, 2),
    });
    expect(R.readPacket({ packet_id: "" })).toBeNull();
    expect(R.readPacket([{ packet_id: "x" }])).toBeNull();
  });
});

describe("person references", () => {
  it.each([
    [" @hint12@ ", true],
    ["@UNKNOWN@", true],
    ["@HINT@", false],
    ["@I1@", false],
    ["", false],
  ])("isUnattachedRef(%j)", (ref, expected) => {
    expect(R.isUnattachedRef(ref)).toBe(expected);
  });

  it("allRefsUnattached", () => {
    expect(R.allRefsUnattached(undefined)).toBe(true);
    expect(R.allRefsUnattached([])).toBe(true);
    expect(R.allRefsUnattached(["@HINT1@", "@unknown@"])).toBe(true);
    expect(R.allRefsUnattached(["@HINT1@", "@I1@"])).toBe(false);
  });
});

describe("exhibit audit", () => {
  it.each([
    ["flag true", { all_covered: true }, true],
    ["camelCase flag", { allCovered: true }, true],
    ["no uncovered claim left", { claims: 3, uncovered: [] }, true],
    ["uncovered counted as 0", { uncovered: 0 }, true],
    ["every claim covered by count", { claims: 3, covered: 3 }, true],
    ["the JSON after progress lines", { raw: 'auditing 3 claims…\n{"all_covered": true}' }, true],
    ["one uncovered claim", { claims: 3, uncovered: ["c2"] }, false],
    ["uncovered counted", { uncovered: 2 }, false],
    ["fewer covered than claimed", { claims: 3, covered: 2 }, false],
    ["the flag says so but a claim is uncovered", { all_covered: true, uncovered: ["c2"] }, false],
    ["the flag false beats the counts", { all_covered: false, uncovered: [] }, false],
    ["the flag as text is not the flag", { all_covered: "true" }, false],
    ["claims alone say nothing", { claims: 3 }, false],
    ["a plain text answer", { raw: "audit done" }, false],
    ["nothing", undefined, false],
  ])("auditAllCovered: %s", (_name, data, expected) => {
    expect(R.auditAllCovered(data)).toBe(expected);
  });
});
