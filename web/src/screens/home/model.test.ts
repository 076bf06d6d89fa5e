import { describe, expect, it } from "vitest";
import { homeView } from "./model";

describe("homeView", () => {
  it("heads the screen and binds the picker to the current project", () => {
    expect(homeView("fam")).toEqual({ heading: "Home", picker: { idPrefix: "home", projectId: "fam" } });
  });
});
