import { describe, expect, it } from "vitest";
import type { EngineResponse } from "../../bridge/types";
import type { ReadOutcome } from "../../workflow/engineRead";
import {
  addFormComplete,
  firstSelection,
  ipcErrorLine,
  maskSecretValue,
  projectOptions,
  projectsLine,
  readRegistry,
  registryLine,
  registryStatus,
  revealQuestion,
  secretsStatusText,
  shortId,
  type Line,
  type Registry,
} from "./model";

const ok = (argv: string[], exitCode = 0): EngineResponse => ({ ok: true, data: {}, meta: { argv, exitCode, durationMs: 1 } });
const refused = (message?: string): EngineResponse => ({
  ok: false,
  ...(message === undefined ? {} : { error: { code: "OVIX_EXIT", message } }),
  meta: { argv: [], exitCode: 1, durationMs: 1 },
});

describe("secretsStatusText", () => {
  it.each<[string, string, EngineResponse, string]>([
    ["no arguments", "registry", ok([]), "registry ok (exit 0)"],
    ["redacted elements dropped", "secret.add", ok(["vault", "secret", "add", "<redacted>", "--person", "@I1@"]), "secret.add ok (exit 0) argv=[vault secret add --person @I1@…]"],
    [
      "the first eight after dropping",
      "registry",
      ok(["<redacted>", "a", "b", "c", "d", "e", "f", "g", "h", "i"]),
      "registry ok (exit 0) argv=[a b c d e f g h…]",
    ],
    ["only redacted elements", "secret.reveal", ok(["<redacted>"]), "secret.reveal ok (exit 0) argv=[…]"],
    ["a failure's message", "registry", refused("wrong passphrase"), "registry failed: wrong passphrase"],
    ["an SSN in the message", "secret.add", refused("duplicate 123-45-6789 for @I1@"), "secret.add failed: duplicate XXX-XX-XXXX for @I1@"],
    ["two SSNs", "secret.reveal", refused("123-45-6789/987-65-4321"), "secret.reveal failed: XXX-XX-XXXX/XXX-XX-XXXX"],
    ["an SSN inside longer digits", "registry", refused("id 1234-56-78901"), "registry failed: id 1XXX-XX-XXXX1"],
    ["a date is not an SSN", "registry", refused("on 2024-01-02"), "registry failed: on 2024-01-02"],
    ["no message", "project.list", refused(), "project.list failed: unknown error"],
    ["an empty message", "project.list", refused(""), "project.list failed: unknown error"],
  ])("%s", (_name, action, response, line) => {
    expect(secretsStatusText(action, response)).toBe(line);
  });
});

describe("maskSecretValue", () => {
  it.each<[string, string, string]>([
    ["123456789", "6789", "••••6789"],
    ["abcdef", "12", "••••cdef"],
    ["abc", "12", "••••"],
    ["abcd", "", "••••"],
    ["whatever", "wxyz", "••••wxyz"],
    ["1234", "12345", "••••"],
    ["ab😀cdé", "", "••••😀cdé"],
  ])("%j with last4 %j", (value, last4, mask) => {
    expect(maskSecretValue(value, last4)).toBe(mask);
  });
});

describe("registry and reveal texts", () => {
  it.each<[number, string]>([
    [0, "registry ok (exit 0) argv=[vault secret registry…] — 0 entries (last4 only)"],
    [1, "registry ok (exit 0) argv=[vault secret registry…] — 1 entry (last4 only)"],
    [2, "registry ok (exit 0) argv=[vault secret registry…] — 2 entries (last4 only)"],
  ])("%i entries", (count, line) => {
    expect(registryStatus(ok(["vault", "secret", "registry"]), count)).toBe(line);
  });

  it("the reveal question and the short id", () => {
    expect(revealQuestion({ secret_id: "sec_0123456789", kind: "ssn", last4: "6789" })).toBe(
      "Reveal secret sec_0123… (ssn, last4 6789)?\n\nThis is audited. Passphrase required. Value is shown once in-app (not logged).",
    );
    expect(shortId("sec_0123456789")).toBe("sec_0123…");
    expect(shortId("s1")).toBe("s1…");
  });
});

describe("the form and the project list", () => {
  it.each<[string, string, { person: string; kind: string; value: string }, boolean]>([
    ["complete", "fam", { person: "@I1@", kind: "ssn", value: "123" }, true],
    ["no project", "", { person: "@I1@", kind: "ssn", value: "123" }, false],
    ["a blank person", "fam", { person: "  ", kind: "ssn", value: "123" }, false],
    ["no value", "fam", { person: "@I1@", kind: "other", value: "" }, false],
  ])("%s", (_name, project, form, complete) => {
    expect(addFormComplete(project, form)).toBe(complete);
  });

  it("offers the selected project even when it is not listed", () => {
    expect(projectOptions(["a", "b"], "b")).toEqual(["a", "b"]);
    expect(projectOptions(["a", "b"], "c")).toEqual(["c", "a", "b"]);
    expect(projectOptions([], "")).toEqual([]);
  });
});

describe("the line after each read", () => {
  const refusal = (message: string) => ({ kind: "refused" as const, error: { code: "OVIX_EXIT", message } });

  it.each<[string, ReadOutcome<string[]>, Line]>([
    ["no projects", { kind: "read", data: [] }, { tone: "status", text: "No projects in vault — create one on Home first." }],
    ["two projects", { kind: "read", data: ["a", "b"] }, { tone: "status", text: "Loaded 2 project(s)." }],
    ["a refusal, its digits masked", refusal("vault 123-45-6789 missing"), { tone: "error", text: "project.list failed: vault XXX-XX-XXXX missing" }],
    ["a failed call", { kind: "failed", error: "engine run lock poisoned" }, { tone: "error", text: "project.list unavailable (engine run lock poisoned)." }],
    ["a failed call that says nothing", { kind: "failed", error: "" }, { tone: "error", text: "project.list unavailable (not running inside the Ovix app window)." }],
  ])("projects: %s", (_name, outcome, line) => {
    expect(projectsLine(outcome)).toEqual(line);
  });

  const entry = { secret_id: "sec_1", person_xref: "@I1@", kind: "ssn", last4: "6789" };
  it.each<[string, ReadOutcome<Registry>, Line]>([
    [
      "one entry, with the answer's arguments",
      { kind: "read", data: { entries: [entry], answer: ok(["vault", "secret", "registry", "<redacted>"], 0) } },
      { tone: "status", text: "registry ok (exit 0) argv=[vault secret registry…] — 1 entry (last4 only)" },
    ],
    ["a refusal", refusal("vault locked for 123-45-6789"), { tone: "error", text: "registry failed: vault locked for XXX-XX-XXXX" }],
    ["a failed call", { kind: "failed", error: new Error("gone") }, { tone: "error", text: "registry unavailable (gone)." }],
    ["a failed call that says nothing", { kind: "failed", error: "" }, { tone: "error", text: "registry unavailable (error)." }],
  ])("registry: %s", (_name, outcome, line) => {
    expect(registryLine(outcome)).toEqual(line);
  });

  it("reads a registry answer with what its line needs, and a refusal as one", () => {
    const answer: EngineResponse = { ok: true, data: { secrets: [entry, { kind: "ssn" }] }, meta: { argv: ["a"], exitCode: 3, durationMs: 1 } };
    expect(readRegistry(answer)).toEqual({ kind: "read", data: { entries: [entry], answer: { ok: true, meta: answer.meta } } });
    expect(readRegistry(refused("no"))).toEqual({ kind: "refused", error: { code: "OVIX_EXIT", message: "no" } });
  });

  it.each<[string, string[], string]>([
    ["", ["a", "b"], "a"],
    ["b", ["a", "b"], "b"],
    ["gone", ["a"], "gone"],
    ["", [], ""],
  ])("selection %j after listing %j is %j", (selected, listed, chosen) => {
    expect(firstSelection(selected, listed)).toBe(chosen);
  });

  it("a failed call while adding or revealing", () => {
    expect(ipcErrorLine("confirm store unavailable")).toEqual({ tone: "error", text: "IPC error (confirm store unavailable)." });
    expect(ipcErrorLine("")).toEqual({ tone: "error", text: "IPC error (unknown)." });
  });
});
