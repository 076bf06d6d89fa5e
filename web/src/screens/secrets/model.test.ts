import { describe, expect, it } from "vitest";
import { secretsView } from "./model";

describe("secretsView", () => {
  it("heads the screen", () => {
    expect(secretsView()).toEqual({ heading: "Secrets" });
  });
});
