import { describe, expect, it } from "vitest";
import { NO_STATUS, type StatusSnapshot } from "../../frame/frameContext";
import { peopleCount, treeMode, treeView } from "./model";

const snapshot = (projectId: string, indiCount: unknown): StatusSnapshot => ({
  projectId,
  hasPeople: false,
  pending: 0,
  status: { hasPeople: false, hasTruth: true, indiCount, pendingProposals: 0, people: [], projectId, vaultRoot: "/v" } as StatusSnapshot["status"],
});

describe("peopleCount", () => {
  it.each([
    ["read for this project", snapshot("rossi", 3), "rossi", 3],
    ["an empty tree", snapshot("rossi", 0), "rossi", 0],
    ["read for another project", snapshot("bianchi", 3), "rossi", null],
    ["not read yet, or the read failed", { ...NO_STATUS, projectId: "rossi" }, "rossi", null],
    ["no number in the answer", snapshot("rossi", "3"), "rossi", null],
    ["no project", NO_STATUS, "", null],
  ])("%s", (_name, status, projectId, count) => {
    expect(peopleCount(status, projectId)).toBe(count);
  });
});

describe("treeView", () => {
  const base = { projectId: "rossi", busy: false, builtFolder: null, people: null };
  const needPeople = "Add someone to your tree first — import a GEDCOM or approve a find";
  it.each([
    ["count not read yet: build on", {}, { showEmpty: false, buildDisabled: false, buildTitle: undefined, folderActions: false }],
    ["people in the tree, built", { people: 4, builtFolder: "/b" }, { showEmpty: false, buildDisabled: false, buildTitle: undefined, folderActions: true }],
    ["nobody in the tree", { people: 0, builtFolder: "/b" }, { showEmpty: true, buildDisabled: true, buildTitle: needPeople, folderActions: true }],
    ["no project", { projectId: "" }, { showEmpty: false, buildDisabled: true, buildTitle: undefined, folderActions: false }],
    ["busy", { busy: true, people: 2, builtFolder: "/b" }, { showEmpty: false, buildDisabled: true, buildTitle: undefined, folderActions: false }],
  ])("%s", (_name, input, view) => {
    expect(treeView({ ...base, ...input })).toEqual(view);
  });

  it("counts every audience but public as family", () => {
    expect([treeMode("public"), treeMode("family"), treeMode("x")]).toEqual(["public", "family", "family"]);
  });
});
