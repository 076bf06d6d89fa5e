import { describe, expect, it } from "vitest";
import { readStatusHead, readStatusText } from "./statusText";

// Names that a walk over the text must pass without taking them for the end of a value.
const NASTY = ['Anna "Nina" Lee', "back\\slash\\", "brackets ] } [ {", 'ends in \\"', "Zoë 😀 \u0001 \n tab\t", ""];
const people = NASTY.map((name, i) => ({ name, xref: `@I${i + 1}@` }));
const answer = {
  hasPeople: true,
  hasTruth: true,
  indiCount: NASTY.length,
  pendingProposals: 3,
  people,
  projectId: "fam",
  vaultRoot: 'C:\\Users\\me "vault"',
};

/** The answer's members written in the given order. */
const ordered = (keys: (keyof typeof answer)[], space?: number) =>
  JSON.stringify(Object.fromEntries(keys.map((key) => [key, answer[key]])), null, space);
const HEAD = { hasPeople: true, hasTruth: true, indiCount: NASTY.length, pendingProposals: 3 };

describe("the status answer's head", () => {
  it.each<[string, string]>([
    ["as the program writes it", JSON.stringify(answer)],
    ["people first", ordered(["people", "vaultRoot", "projectId", "pendingProposals", "indiCount", "hasTruth", "hasPeople"])],
    ["people between the counts, laid out with blanks and line ends", ordered(["hasPeople", "people", "indiCount", "projectId", "hasTruth", "vaultRoot", "pendingProposals"], 2)],
    [
      "keys written with escapes",
      JSON.stringify(answer).replace('"hasPeople"', '"has\\u0050eople"').replace('"indiCount"', '"indi\\u0043ount"'),
    ],
  ])("reads the four counts, %s", (_name, text) => {
    expect(readStatusHead(text)).toEqual(HEAD);
    // And every other member as the whole text parses.
    expect(readStatusText(text)).toEqual(JSON.parse(text.replace("\\u0050", "P").replace("\\u0043", "C")));
  });

  it("gives undefined for a count the answer lacks, and reads the others", () => {
    expect(readStatusHead('{"hasTruth":false,"indiCount":0,"people":[]}')).toEqual({
      hasPeople: undefined,
      hasTruth: false,
      indiCount: 0,
      pendingProposals: undefined,
    });
    expect(readStatusHead("{}")).toEqual({ hasPeople: undefined, hasTruth: undefined, indiCount: undefined, pendingProposals: undefined });
  });

  it.each<[string, string]>([
    ["nothing", ""],
    ["not an object", "null"],
    ["a list", "[]"],
    ["not JSON", "status unreadable"],
    ["cut off within the counts", JSON.stringify(answer).slice(0, 40)],
    ["cut off within a count", '{"hasPeople":true,"hasTruth":true,"indiCount":12'],
    ["cut off in the people before the counts", ordered(["people", "hasPeople", "hasTruth", "indiCount", "pendingProposals"]).slice(0, 60)],
    ["a count that is not JSON", '{"hasPeople":tru,"hasTruth":true,"indiCount":1,"pendingProposals":0}'],
    ["members without a comma", '{"hasPeople":true "hasTruth":true}'],
  ])("is no answer for %s", (_name, text) => {
    expect(readStatusHead(text)).toBeNull();
    expect(readStatusText(text)).toBeNull();
  });

  it("reads the counts of an answer cut off after them, and nothing of what was cut", () => {
    const text = JSON.stringify(answer);
    const cut = text.slice(0, text.indexOf('"people"') + 30);
    const status = readStatusText(cut);
    expect(status).toMatchObject(HEAD);
    expect(status?.people).toBeUndefined();
    expect(status?.projectId).toBeUndefined();
  });
});

describe("the members after the head", () => {
  it("are parsed when first read, once, each on its own", () => {
    const status = readStatusText(JSON.stringify(answer));
    const first = status?.people;
    expect(first).toEqual(people);
    expect(status?.people).toBe(first);
    // People that are not JSON cost the people only: the folder after them is still read.
    const broken = JSON.stringify(answer).replace('"xref":"@I1@"', '"xref":@I1@');
    const other = readStatusText(broken);
    expect(other?.people).toBeUndefined();
    expect(other?.vaultRoot).toBe(answer.vaultRoot);
    expect(other?.indiCount).toBe(NASTY.length);
  });

  it("are given as the answer holds them, whatever their type", () => {
    const status = readStatusText('{"hasPeople":"yes","hasTruth":null,"indiCount":"3","pendingProposals":-1,"people":"not a list"}');
    expect(status).toEqual({
      hasPeople: "yes",
      hasTruth: null,
      indiCount: "3",
      pendingProposals: -1,
      people: "not a list",
      projectId: undefined,
      vaultRoot: undefined,
    });
  });
});
