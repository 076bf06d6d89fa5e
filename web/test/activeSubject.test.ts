import { beforeEach, describe, expect, it, vi } from "vitest";
import {
  isSameName,
  isSameSubject,
  parseAlreadyMessage,
  recallSubject,
  rememberSubject,
  type ActiveSubject,
} from "../src/workflow/activeSubject";
import { ScriptedShell } from "./support/scriptedShell";

beforeEach(() => {
  new ScriptedShell().install();
});

describe("names of one person", () => {
  it.each<[string, string, boolean]>([
    ["Nonna Maria Rossi", "maria  rossi", true],
    ["Maria /Rossi/", "Maria Rossi", true],
    ["/Rossi/ Maria", "Rossi Maria", true],
    ["Mr. John Smith", "john smith", true],
    ["Dr John Smith", "JOHN SMITH", true],
    ["zio\u00a0\tGiovanni", "Giovanni", true],
    ["Signora  Anna", "anna", true],
    ["Maria\nRossi", "Maria Rossi", true],
    // Only one title word goes, and only as a word of its own.
    ["Nonna Zia Maria", "Maria", false],
    ["Dr.Rossi", "Rossi", false],
    ["Nonnina Maria", "Maria", false],
    ["Maria Rossi", "Maria Russo", false],
    ["Nonna", "nonna", true],
    ["/", "  ", false],
    ["", "", false],
  ])("%j and %j: %s", (a, b, same) => {
    expect(isSameName(a, b)).toBe(same);
    expect(isSameName(b, a)).toBe(same);
  });
});

describe("same subject", () => {
  const subject = { name: "Maria /Rossi/", year: "1923", place: "Bari, Puglia, Italia" };

  it.each<[string, string, string | number | null | undefined, string | null | undefined, boolean]>([
    ["same name, year and first place part", "maria rossi", "1923", " bari ", true],
    ["the year as a number", "Maria Rossi", 1923, "Bari", true],
    ["another year", "Maria Rossi", "1924", "Bari", false],
    ["another town", "Maria Rossi", "1923", "Napoli, Campania", false],
    ["the same town with another region", "Maria Rossi", "1923", "BARI, Apulia", true],
    ["no year or place to tell apart", "Maria Rossi", "", null, true],
    ["no year given", "Maria Rossi", undefined, "Bari", true],
    ["another name", "Maria Russo", "1923", "Bari", false],
    ["a blank name", "  ", "1923", "Bari", false],
  ])("%s", (_name, name, year, place, same) => {
    expect(isSameSubject(subject, name, year, place)).toBe(same);
  });

  it("a remembered subject without year or place matches on the name", () => {
    expect(isSameSubject({ name: "Maria Rossi", year: "", place: "" }, "Maria Rossi", "1923", "Bari")).toBe(true);
    expect(isSameSubject({ name: "Maria Rossi", year: " ", place: ", Puglia" }, "Maria Rossi", "1923", "Bari")).toBe(true);
    expect(isSameSubject(null, "Maria Rossi", "1923", "Bari")).toBe(false);
  });
});

describe("remembered per project for the session", () => {
  it("remembers, recalls and replaces one subject per project", () => {
    vi.spyOn(Date, "now").mockReturnValue(1_700_000_000_000);
    rememberSubject("fam", { name: "Maria Rossi", year: "1923", place: "Bari", status: "pending_approve" });
    rememberSubject("other", { name: "Luigi", year: "", place: "", status: "on_tree" });
    rememberSubject("fam", { name: "Maria Rossi", year: "1923", place: "Bari", status: "on_tree" });
    rememberSubject(" ", { name: "Nobody", year: "", place: "", status: "on_tree" });
    vi.restoreAllMocks();
    expect(recallSubject("fam")).toEqual<ActiveSubject>({
      name: "Maria Rossi",
      year: "1923",
      place: "Bari",
      status: "on_tree",
      updatedAt: 1_700_000_000_000,
    });
    expect(recallSubject("other")?.status).toBe("on_tree");
    expect(recallSubject("none")).toBeNull();
    expect(recallSubject(" ")).toBeNull();
    expect(Object.keys(JSON.parse(window.sessionStorage.getItem("ovix.activeSubject.v1") ?? "{}"))).toEqual(["fam", "other"]);
  });

  it.each<[string, string]>([
    ["not JSON", "{oops"],
    ["a list", '[{"name":"x"}]'],
    ["an entry without a name", '{"fam":{"year":"1923","status":"on_tree"}}'],
    ["an entry with an unknown status", '{"fam":{"name":"M","status":"maybe"}}'],
  ])("stored %s: nothing is recalled, and remembering starts afresh", (_name, stored) => {
    window.sessionStorage.setItem("ovix.activeSubject.v1", stored);
    expect(recallSubject("fam")).toBeNull();
    rememberSubject("other", { name: "L", year: "", place: "", status: "pending_approve" });
    expect(recallSubject("other")?.name).toBe("L");
  });

  it("an entry missing year, place or time reads them as empty", () => {
    window.sessionStorage.setItem("ovix.activeSubject.v1", '{"fam":{"name":"M","status":"pending_approve","year":1923}}');
    expect(recallSubject("fam")).toEqual({ name: "M", year: "", place: "", status: "pending_approve", updatedAt: 0 });
  });

  it("without session storage nothing is remembered and nothing fails", () => {
    Object.defineProperty(window, "sessionStorage", {
      get() {
        throw new Error("denied");
      },
    });
    expect(() => rememberSubject("fam", { name: "M", year: "", place: "", status: "on_tree" })).not.toThrow();
    expect(recallSubject("fam")).toBeNull();
  });
});

describe("the engine's answer for a person already known", () => {
  it.each<[string, string, ReturnType<typeof parseAlreadyMessage>]>([
    [
      "pending, with a proposal id in round brackets",
      "  [ALREADY_PENDING] Maria Rossi is already waiting in Approve (prop_20240101_ab12). Approve or reject it first.\n",
      {
        kind: "pending",
        message: "Maria Rossi is already waiting in Approve (prop_20240101_ab12). Approve or reject it first.",
        name: "Maria Rossi",
        proposalId: "prop_20240101_ab12",
      },
    ],
    [
      "on the tree, any case of the phrase",
      "[ALREADY_ON_TREE]Giovanni Esposito IS ALREADY on your tree as @I3@.",
      { kind: "on_tree", message: "Giovanni Esposito IS ALREADY on your tree as @I3@.", name: "Giovanni Esposito" },
    ],
    [
      "no name before the phrase",
      "[ALREADY_ON_TREE] Same person found on the tree",
      { kind: "on_tree", message: "Same person found on the tree", name: "This person" },
    ],
    [
      "only an id written in brackets counts",
      "[ALREADY_PENDING] M is already pending: see prop_x1, (id prop_y2) or (prop_z3)",
      { kind: "pending", message: "M is already pending: see prop_x1, (id prop_y2) or (prop_z3)", name: "M", proposalId: "prop_z3" },
    ],
    ["nothing after the marker", "[ALREADY_PENDING]   ", null],
    ["another marker", "[ALREADY_DONE] M is already done", null],
    ["the marker not at the start", "error: [ALREADY_PENDING] M is already waiting", null],
    ["the marker without brackets", "ALREADY_PENDING M is already waiting", null],
    ["an ordinary refusal", "project not found: fam", null],
  ])("%s", (_name, answer, expected) => {
    expect(parseAlreadyMessage(answer)).toEqual(expected);
  });
});
