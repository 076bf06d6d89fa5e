import { beforeEach, describe, expect, it } from "vitest";
import { clearAssistiveFind, loadAssistiveFind, writeAssistiveFind } from "../src/workflow/assistiveFind";
import { ScriptedShell } from "./support/scriptedShell";

const KEY = "ovix.assistiveFind.pending.v1";
const at = 1_700_000_000_000;
const stored = () => window.sessionStorage.getItem(KEY);

beforeEach(() => {
  new ScriptedShell().install();
  window.sessionStorage.clear();
});

describe("the link opened from Find with Open & check", () => {
  it("is written with its time and loaded for its project within 30 minutes", () => {
    writeAssistiveFind({ url: "https://antenati.cultura.gov.it/x", label: "Antenati", projectId: "rossi" }, at);
    expect(JSON.parse(stored() ?? "null")).toEqual({ url: "https://antenati.cultura.gov.it/x", label: "Antenati", projectId: "rossi", at });
    expect(loadAssistiveFind("rossi", at + 1_800_000)).toEqual({ url: "https://antenati.cultura.gov.it/x", label: "Antenati", projectId: "rossi", at });
    clearAssistiveFind();
    expect(stored()).toBeNull();
  });

  it.each([
    ["written 30 minutes and 1 ms ago", { url: "u", label: "l", projectId: "rossi", at }, at + 1_800_001],
    ["written for another project", { url: "u", label: "l", projectId: "bianchi", at }, at],
    ["a member of the wrong type", { url: "u", label: 3, projectId: "rossi", at }, at],
    ["a member missing", { url: "u", label: "l", projectId: "rossi" }, at],
    ["not an object", ["u", "l", "rossi", at], at],
  ])("is removed when loaded and %s", (_case, value, now) => {
    window.sessionStorage.setItem(KEY, JSON.stringify(value));
    expect(loadAssistiveFind("rossi", now)).toBeNull();
    expect(stored()).toBeNull();
  });

  it("text that is not JSON counts as nothing", () => {
    window.sessionStorage.setItem(KEY, "{not json");
    expect(loadAssistiveFind("rossi", at)).toBeNull();
  });
});
