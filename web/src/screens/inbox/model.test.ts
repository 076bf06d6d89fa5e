import { describe, expect, it } from "vitest";
import { inboxView } from "./model";

describe("inboxView", () => {
  it("heads the screen and binds the picker to the current project", () => {
    expect(inboxView("fam")).toEqual({ heading: "Documents", picker: { idPrefix: "inbox", projectId: "fam" } });
  });
});
