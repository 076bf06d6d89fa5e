import { describe, expect, it } from "vitest";
import * as T from "../src/bridge/engineTexts";

describe("texts", () => {
  it.each([
    ["stderr repeats the message", { code: "X", message: "boom", stderr: "boom\n" }, "boom"],
    ["both", { code: "X", message: "a", stderr: "b" }, "a\n\n--- stderr ---\nb"],
    ["only a code", { code: "WAIT", message: "" }, "WAIT"],
    ["stderr only", { code: "X", message: " ", stderr: " trace " }, "trace"],
    ["none", undefined, "unknown error"],
    ["empty", { code: "", message: "" }, "unknown error"],
  ])("engineErrorText: %s", (_name, error, expected) => {
    expect(T.engineErrorText(error)).toBe(expected);
  });

  it("withMissingTreeHint", () => {
    const hinted = T.withMissingTreeHint("  open truth.ged: No such file or directory ");
    expect(hinted).toBe(
      "open truth.ged: No such file or directory\n\nStart from your tree: on Inbox (or Home), use “Start from your tree (GEDCOM)…” to import a .ged file.",
    );
    expect(T.withMissingTreeHint("TRUTH.GED FileNotFoundError")).toContain("Start from your tree");
    expect(T.withMissingTreeHint("truth.ged is invalid")).toBe("truth.ged is invalid");
    expect(T.withMissingTreeHint("file not found")).toBe("file not found");
  });

  it("previewText", () => {
    expect(T.previewText("a".repeat(1201))).toBe(`${"a".repeat(1200)}…`);
    expect(T.previewText("a".repeat(1200))).toBe("a".repeat(1200));
    expect(T.previewText({ raw: "raw text", x: 1 })).toBe("raw text");
    expect(T.previewText({ a: 1 })).toBe('{\n  "a": 1\n}');
    expect(T.previewText(undefined)).toBe("");
    expect(T.previewText(42)).toBe("42");
    expect(T.previewText("😀".repeat(5), 3)).toBe("😀😀😀…");
  });

  it("unattachedReason, personLabel", () => {
    expect(T.unattachedReason(" ")).toMatch(/^This find is not attached to anyone yet\./);
    expect(T.unattachedReason("@HINT3@")).toMatch(/^This find is not attached to a person yet/);
    expect(T.unattachedReason("@I1@")).toBeNull();

    const people = [{ name: " Maria Rossi ", xref: "@I1@" }, { name: " ", xref: "@I2@" }];
    expect(T.personLabel("@I1@", people, "  Nonna ")).toBe("Nonna");
    expect(T.personLabel("@I1@", people)).toBe("Maria Rossi");
    expect(T.personLabel("@I2@", people)).toBe("@I2@");
    expect(T.personLabel("@HINT4@", people)).toBe("Not attached to anyone yet");
    expect(T.personLabel("", people, " ")).toBe("Not attached to anyone yet");
  });

  it("personLabel takes the first entry of an xref, matched exactly, as a search of the list would", () => {
    const people = [
      { name: "", xref: "@I3@" },
      { name: "Later Entry", xref: "@I3@" },
      { name: "Anna Verdi", xref: "@I4@" },
      { name: "Spaced", xref: " @I5@" },
    ];
    const cases: [string, readonly { name: string; xref: string }[] | null, string][] = [
      ["@I3@", people, "@I3@"],
      ["@I4@", people, "Anna Verdi"],
      ["@I5@", people, "@I5@"],
      ["@I4@", [], "@I4@"],
      ["@I4@", null, "@I4@"],
    ];
    for (const [xref, list, label] of cases) expect(T.personLabel(xref, list)).toBe(label);
    // A second list of the same people is looked up on its own.
    expect(T.personLabel("@I3@", [{ name: "Other Answer", xref: "@I3@" }])).toBe("Other Answer");
  });
});
