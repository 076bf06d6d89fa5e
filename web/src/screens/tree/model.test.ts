import { describe, expect, it } from "vitest";
import { treeView } from "./model";

describe("treeView", () => {
  it("heads the screen and binds the picker to the current project", () => {
    expect(treeView("fam")).toEqual({ heading: "Tree", picker: { idPrefix: "tree", projectId: "fam" } });
  });
});
