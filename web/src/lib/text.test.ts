import { describe, expect, it } from "vitest";
import { DRAWN_CHARS, forDrawing } from "./text";

describe("forDrawing", () => {
  it.each([
    ["longer than the limit", "Maria", 3, "Mar…"],
    ["exactly the limit", "Mar", 3, "Mar"],
    ["one over", "Mari", 3, "Mar…"],
    ["empty", "", 3, ""],
    ["pairs count as one character each", "😀😀😀", 3, "😀😀😀"],
    ["a pair is never split by the cut", "a😀😀", 2, "a😀…"],
    ["a lone high surrogate counts as one", "\ud83dabc", 2, "\ud83da…"],
    ["more units than the limit, as many characters", "é😀😀", 3, "é😀😀"],
  ])("%s", (_label, text, limit, drawn) => {
    expect(forDrawing(text, limit)).toBe(drawn);
  });

  it("cuts a name of eight million characters to what is drawn, a line by default", () => {
    const name = "Giuseppe ".repeat(900_000);
    expect(forDrawing(name, DRAWN_CHARS.name)).toBe(`${name.slice(0, DRAWN_CHARS.name)}…`);
    expect(forDrawing(name)).toHaveLength(DRAWN_CHARS.line + 1);
    expect(forDrawing("x".repeat(DRAWN_CHARS.line))).toHaveLength(DRAWN_CHARS.line);
  });
});
