import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { bumpFindGeneration, readFindGeneration, requestAutoFind, takeAutoFind } from "../src/workflow/autoFind";
import { ScriptedShell } from "./support/scriptedShell";

let events = 0;
const onAutoFind = () => events++;

beforeEach(() => {
  new ScriptedShell().install();
  takeAutoFind(); // the in-page flag outlives a test
  events = 0;
  window.addEventListener("ovix:auto-find", onAutoFind);
});

afterEach(() => {
  window.removeEventListener("ovix:auto-find", onAutoFind);
});

const stored = (key: string) => window.sessionStorage.getItem(key);

describe("automatic Find requests", () => {
  it("a request is stored, announced and taken exactly once", () => {
    requestAutoFind();
    expect(stored("ovix.autoFindOnce")).toBe("1");
    expect(stored("ovix.findGeneration")).toBe("1");
    expect(events).toBe(1);
    expect(takeAutoFind()).toBe(true);
    expect(stored("ovix.autoFindOnce")).toBeNull();
    expect(takeAutoFind()).toBe(false);
  });

  it("two requests before a take are taken as one, and each raises the generation", () => {
    requestAutoFind();
    requestAutoFind();
    expect(events).toBe(2);
    expect(readFindGeneration()).toBe(2);
    expect([takeAutoFind(), takeAutoFind()]).toEqual([true, false]);
  });

  it("a request stored in the session is taken without the in-page flag", () => {
    window.sessionStorage.setItem("ovix.autoFindOnce", "1");
    expect([takeAutoFind(), takeAutoFind()]).toEqual([true, false]);
    expect(stored("ovix.autoFindOnce")).toBeNull();
  });

  it.each(["0", "true", '"1"', "{"])("a stored %j is no request", (value) => {
    window.sessionStorage.setItem("ovix.autoFindOnce", value);
    expect(takeAutoFind()).toBe(false);
  });

  it("without session storage the request still passes through the page, once", () => {
    Object.defineProperty(window, "sessionStorage", {
      get() {
        throw new Error("denied");
      },
    });
    expect(() => requestAutoFind()).not.toThrow();
    expect(events).toBe(1);
    expect(readFindGeneration()).toBe(0);
    expect([takeAutoFind(), takeAutoFind()]).toEqual([true, false]);
  });
});

describe("find generation", () => {
  it.each<[string, string | null, number]>([
    ["absent", null, 0],
    ["a counter", "41", 41],
    ["not a number", "soon", 0],
    ["a negative number", "-3", 0],
  ])("%s reads as %d and is raised by one", (_name, value, read) => {
    if (value !== null) window.sessionStorage.setItem("ovix.findGeneration", value);
    expect(readFindGeneration()).toBe(read);
    bumpFindGeneration();
    expect(stored("ovix.findGeneration")).toBe(String(read + 1));
    expect(readFindGeneration()).toBe(read + 1);
  });
});
