import { describe, expect, it } from "vitest";
import { approveView } from "./model";

describe("approveView", () => {
  it("heads the screen and binds the picker to the current project", () => {
    expect(approveView("fam")).toEqual({ heading: "Approve", picker: { idPrefix: "approve", projectId: "fam" } });
  });
});
