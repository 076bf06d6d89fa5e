import { describe, expect, it } from "vitest";
import { researchView } from "./model";

describe("researchView", () => {
  it("heads the screen and binds the picker to the current project", () => {
    expect(researchView("fam")).toEqual({ heading: "Find", picker: { idPrefix: "research", projectId: "fam" } });
  });
});
