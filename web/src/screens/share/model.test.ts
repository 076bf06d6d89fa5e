import { describe, expect, it } from "vitest";
import { shareView } from "./model";

describe("shareView", () => {
  it("heads the screen", () => {
    expect(shareView()).toEqual({ heading: "Share" });
  });
});
