import { describe, expect, it, vi } from "vitest";
import { gedcomImportError } from "../src/frame/gedcomImportError";
import { translate, type TextValues } from "../src/frame/locale";
import { englishTexts, textAreas } from "../src/texts";
import { navigationModel, type NavState } from "../src/frame/navigation";
import { projectIdProblem } from "../src/frame/projectId";
import { NO_STATUS } from "../src/frame/frameContext";
import { NO_FRAME_STATUS, nextFrameStatus, nextSnapshot, readWasDropped, tooLargeLine } from "../src/frame/statusSnapshot";
import { ReplyTooLarge } from "../src/bridge/transport";
import type { ReadFailure } from "../src/workflow/engineRead";
import type { ProjectStatus } from "../src/bridge/types";
import { readSessionCounter, readSessionJson, raiseSessionCounter, writeSessionJson } from "../src/lib/sessionStore";
import { charCount, firstChars, trimText } from "../src/lib/text";
import { ScriptedShell } from "./support/scriptedShell";

const t = (key: string, values?: TextValues) => translate("en", key, values);
const base: NavState = { projectId: "fam", hasPeople: false, pending: 0, current: "home", moreOpen: false };
const labels = (state: Partial<NavState>) => {
  const model = navigationModel({ ...base, ...state }, t);
  return {
    bar: model.bar.map((i) => `${i.label}${i.disabled ? " (off)" : ""}`),
    menu: model.more?.items.map((i) => `${i.label}${i.disabled ? " (off)" : ""}`) ?? null,
  };
};

describe("navigation by vault shape", () => {
  it.each<[string, Partial<NavState>, string[], string[] | null]>([
    ["no people, nothing pending", {}, ["Home", "Documents", "Find"], ["Approve", "Tree", "Share (family site)", "Secrets (SSN vault)"]],
    ["two pending", { pending: 2 }, ["Home", "Documents", "Find", "Approve (2)"], ["Tree", "Share (family site)", "Secrets (SSN vault)"]],
    ["people", { hasPeople: true }, ["Home", "Documents", "Find", "Approve", "Tree", "Share", "Secrets"], null],
    [
      "no project",
      { projectId: "" },
      ["Home", "Documents (off)", "Find (off)"],
      ["Approve (off)", "Tree (off)", "Share (family site) (off)", "Secrets (SSN vault)"],
    ],
  ])("%s", (_name, state, bar, menu) => {
    expect(labels(state)).toEqual({ bar, menu });
  });

  it("tooltips, the hint and the active More button", () => {
    const pending = navigationModel({ ...base, pending: 2 }, t);
    expect(pending.bar.at(-1)?.title).toBe("2 suggestion(s) waiting");
    const none = navigationModel({ ...base, projectId: "" }, t);
    expect(none.bar[1]?.title).toBe("Create or select a project first");
    // Without a project the disabled entries' reason is also a line beside the bar.
    expect(none.reason).toBe("Create or select a project first");
    expect(pending.reason).toBeNull();
    expect(none.more?.hint).toBe("Approve, Tree, Share, and Secrets show here until your tree has people.");
    expect(navigationModel({ ...base, current: "secrets" }, t).more?.active).toBe(true);
    expect(navigationModel({ ...base, current: "inbox" }, t).more?.active).toBe(false);
    expect(navigationModel({ ...base, moreOpen: true }, t).more?.active).toBe(true);
  });
});

describe("status snapshot", () => {
  const answer = (change: Partial<ProjectStatus> = {}): ProjectStatus => ({
    hasPeople: true,
    hasTruth: true,
    indiCount: 2,
    pendingProposals: 1,
    people: [
      { name: "Maria Rossi", xref: "@I1@" },
      { name: "Luigi Rossi", xref: "@I2@" },
    ],
    projectId: "fam",
    vaultRoot: "/home/me/OvixVault",
    ...change,
  });
  // The frame takes the answer as the program's JSON text.
  const textOf = (status: ProjectStatus | null) => (status === null ? null : JSON.stringify(status));
  const first = nextSnapshot(NO_STATUS, "fam", textOf(answer()));

  it("keeps the snapshot it has for an answer equal to the last one, read afresh", () => {
    expect(first).toEqual({ projectId: "fam", hasPeople: true, pending: 1, status: answer() });
    expect(nextSnapshot(first, "fam", textOf(answer()))).toBe(first);
    const failed = nextSnapshot(first, "fam", null);
    expect(failed).toEqual({ ...NO_STATUS, projectId: "fam" });
    expect(nextSnapshot(failed, "fam", null)).toBe(failed);
  });

  it.each<[string, string, ProjectStatus | null]>([
    ["another project", "other", answer()],
    ["a person renamed", "fam", answer({ people: [{ name: "Maria Rossi", xref: "@I1@" }, { name: "Luigi Russo", xref: "@I2@" }] })],
    ["a person fewer", "fam", answer({ people: [{ name: "Maria Rossi", xref: "@I1@" }] })],
    ["another count", "fam", answer({ pendingProposals: 2 })],
    ["a failed read", "fam", null],
  ])("gives a new snapshot for %s", (_name, project, changed) => {
    const next = nextSnapshot(first, project, textOf(changed));
    expect(next).not.toBe(first);
    expect(next.projectId).toBe(project);
    expect(next.status).toEqual(changed);
  });

  it("reads an unchanged answer by its text alone, and holds the people until a screen reads them", () => {
    const text = textOf(answer()) as string;
    const parse = vi.spyOn(JSON, "parse");
    try {
      const snapshot = nextSnapshot(NO_STATUS, "fam", text);
      expect(snapshot.hasPeople).toBe(true);
      const parsed = parse.mock.calls.map(([what]) => what.length);
      // Only the four counts were parsed, nothing of the length of the people.
      expect(parsed.every((length) => length < 10)).toBe(true);
      expect(nextSnapshot(snapshot, "fam", text.slice(0))).toBe(snapshot);
      expect(parse.mock.calls.length).toBe(parsed.length);
      expect(snapshot.status?.people).toEqual(answer().people);
    } finally {
      parse.mockRestore();
    }
  });
});

describe("the frame's status line", () => {
  const tooLarge = "This tree is too large to show in this window: 5,812,345 people take 186.2 MB, and the window takes at most 32 MB.";
  const failed = (error: unknown): ReadFailure => ({ kind: "failed", error });
  const big = nextFrameStatus(NO_FRAME_STATUS, "big", failed(tooLarge));

  it("says a tree is too large in the program's words or, for a reply the page refused, its own", () => {
    expect(big.line).toBe(tooLarge);
    expect(tooLargeLine(failed(new ReplyTooLarge(186_212_345)))).toBe(
      "This tree is too large to show in this window: its people take 186.3 MB, and the window takes at most 32 MB.",
    );
    for (const other of ["project id must be 1 to 64 bytes", "status read dropped: a later read asked for another project", new Error("x")]) {
      expect(tooLargeLine(failed(other))).toBeNull();
    }
    expect(tooLargeLine({ kind: "refused", error: { code: "X", message: tooLarge } })).toBeNull();
  });

  it("keeps what it shows while the answer is the same, and a new project's answer clears the line", () => {
    // The too-large tree counts as a failed read: no people, nothing pending.
    expect(big.snapshot).toEqual({ ...NO_STATUS, projectId: "big" });
    expect(nextFrameStatus(big, "big", failed(tooLarge))).toBe(big);
    const small = nextFrameStatus(big, "small", { kind: "read", data: JSON.stringify({ hasPeople: true, pendingProposals: 2 }) });
    expect(small.line).toBeNull();
    expect([small.snapshot.projectId, small.snapshot.hasPeople, small.snapshot.pending]).toEqual(["small", true, 2]);
    expect(nextFrameStatus(small, "small", { kind: "read", data: JSON.stringify({ hasPeople: true, pendingProposals: 2 }) })).toBe(small);
  });

  it("tells a read the program dropped for another project's from a failed one", () => {
    expect(readWasDropped(failed("status read dropped: a later read asked for another project"))).toBe(true);
    expect(readWasDropped(failed(tooLarge))).toBe(false);
    expect(readWasDropped(failed(new Error("status read dropped")))).toBe(false);
  });
});

describe("gedcomImportError", () => {
  it.each([
    [{ code: "", message: "" }, /^Could not import that tree file\./],
    [{ code: "OVIX_EXIT", message: "Invalid GEDCOM: empty gedcom line 12" }, /^This tree file looks damaged/],
    [{ code: "X", message: "file is empty" }, /^That file is empty\./],
    [{ code: "", message: " EMPTY " }, /^That file is empty\./],
    [{ code: "X", message: "zero-byte upload" }, /^That file is empty\./],
    [{ code: "X", message: "this is not a gedcom" }, /^That file doesn’t look like a family tree/],
    [{ code: "X", message: "x", stderr: "ENOENT: /a.ged" }, /^Ovix couldn’t open that file\./],
    [{ code: "X", message: "Access is denied" }, /^Ovix couldn’t write the tree \(permission denied\)/],
    [{ code: "X", message: "engine crashed" }, /^engine crashed$/],
  ])("%j", (error, expected) => {
    expect(gedcomImportError(error)).toMatch(expected);
  });

  it("names the tree file when the engine text does", () => {
    expect(gedcomImportError({ code: "X", message: "truth.ged is locked" })).toBe(
      "Could not import that GEDCOM. Re-export a fresh .ged from your other app and try again — Ovix won’t invent tree repairs.\n\ntruth.ged is locked",
    );
  });
});

describe("small rules", () => {
  it.each([
    ["  my-family  ", null],
    ["a", null],
    ["MyFamily", "Project id must match ^[a-z0-9][a-z0-9_-]{0,63}$"],
    ["a".repeat(65), "Project id must match ^[a-z0-9][a-z0-9_-]{0,63}$"],
    ["a".repeat(64), null],
    ["_x", "Project id must match ^[a-z0-9][a-z0-9_-]{0,63}$"],
  ])("projectIdProblem(%j)", (id, expected) => {
    expect(projectIdProblem(id)).toBe(expected);
  });

  it("translate falls back to the key and fills every placeholder", () => {
    expect(translate("it", "nav.home")).toBe("Home");
    expect(translate("en", "no.such.key")).toBe("no.such.key");
    expect(translate("en", "{a} and {a} and {b}" as string, { a: 1, b: "x" })).toBe("1 and 1 and x");
    // An inserted value is never searched for placeholders; a name without a value stays.
    expect(translate("en", "{a} then {b} then {c}", { a: "{b}", b: "x" })).toBe("{b} then x then {c}");
  });

  it("gives every text key to exactly one area", () => {
    const seen = new Map<string, string>();
    for (const [area, table] of Object.entries(textAreas)) {
      for (const key of Object.keys(table)) {
        expect(seen.get(key), `${key} in ${area}`).toBeUndefined();
        seen.set(key, area);
      }
    }
    expect(seen.size).toBe(Object.keys(englishTexts).length);
  });

  it("trims Unicode white space only", () => {
    expect(trimText("\u00a0\u2003 x \u0085\u3000")).toBe("x");
    expect(trimText("\ufeffx")).toBe("\ufeffx");
    expect(charCount("a😀b")).toBe(3);
    expect(firstChars("😀😀😀", 2)).toBe("😀😀");
    expect(firstChars("ab", 5)).toBe("ab");
  });

  it("session storage: invalid JSON and non-numbers count as absent", () => {
    new ScriptedShell().install();
    window.sessionStorage.setItem("ovix.findGeneration", "not json");
    expect(readSessionJson("ovix.findGeneration")).toBeUndefined();
    expect(readSessionCounter("ovix.findGeneration")).toBe(0);
    window.sessionStorage.setItem("ovix.findGeneration", '"7"');
    expect(readSessionCounter("ovix.findGeneration")).toBe(0);
    expect(raiseSessionCounter("ovix.findGeneration")).toBe(1);
    expect(raiseSessionCounter("ovix.findGeneration")).toBe(2);
    expect(window.sessionStorage.getItem("ovix.findGeneration")).toBe("2");
    writeSessionJson("ovix.docReadCache.v1", { a: 1 });
    expect(readSessionJson("ovix.docReadCache.v1")).toEqual({ a: 1 });
    Object.defineProperty(window, "sessionStorage", {
      get() {
        throw new Error("denied");
      },
    });
    expect(readSessionJson("ovix.docReadCache.v1")).toBeUndefined();
    expect(() => writeSessionJson("k", 1)).not.toThrow();
  });
});
