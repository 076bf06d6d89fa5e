import { describe, expect, it } from "vitest";
import type { EngineStatus } from "../../bridge/types";
import type { UpdateCheckResult } from "./kit/update";
import {
  engineBannerVariant,
  engineStatusOf,
  findButton,
  findProblem,
  firstGedcom,
  homeView,
  importTarget,
  listingLines,
  listingStatus,
  noteReloadReady,
  shownProjects,
  updateView,
  yearInput,
  type WhoState,
} from "./model";

const WEBKITGTK = "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/60.5 Safari/605.1.15";
const PATTERN = "Project id must match ^[a-z0-9][a-z0-9_-]{0,63}$";
const MISSING: EngineStatus = { ok: false, tier: "missing", error: "ovix binary not found" };
const READY: EngineStatus = { ok: true, tier: "ready", via: "PATH", program: "/usr/bin/ovix" };

describe("homeView", () => {
  const base = { projectId: "", busy: false, engine: null, projects: [], agent: WEBKITGTK };

  it.each<[string, Partial<Parameters<typeof homeView>[0]>, { engineOk: boolean; banner: unknown; canCreate: boolean }]>([
    ["status not known yet: nothing held back, no banner", {}, { engineOk: true, banner: null, canCreate: true }],
    ["engine ready", { engine: READY }, { engineOk: true, banner: null, canCreate: true }],
    ["busy", { engine: READY, busy: true }, { engineOk: true, banner: null, canCreate: false }],
    [
      "engine missing: the Linux banner with the details",
      { engine: MISSING },
      { engineOk: false, banner: { variant: "linux", details: "ovix binary not found" }, canCreate: false },
    ],
    [
      "dev tier counts as not usable",
      { engine: { ok: false, tier: "dev", via: "uv-run", error: "  " } },
      { engineOk: false, banner: { variant: "linux", details: null }, canCreate: false },
    ],
    [
      "Windows words on Windows",
      { engine: MISSING, agent: "Mozilla/5.0 (Windows NT 10.0; Win64; x64)" },
      { engineOk: false, banner: { variant: "windows", details: "ovix binary not found" }, canCreate: false },
    ],
  ])("%s", (_name, state, expected) => {
    const view = homeView({ ...base, ...state });
    expect({ engineOk: view.engineOk, banner: view.engineBanner, canCreate: view.canCreate }).toEqual(expected);
  });

  it("marks the current project among the listed ones and keeps known creation times", () => {
    const view = homeView({
      ...base,
      projectId: "b",
      projects: [{ project_id: "a", created: "2026-01-02" }, { project_id: "b" }],
    });
    expect(view.hasProject).toBe(true);
    expect(view.projects).toEqual([
      { id: "a", created: "2026-01-02", current: false },
      { id: "b", current: true },
    ]);
  });
});

describe("Home's pure rules", () => {
  it.each([
    [WEBKITGTK, "linux"],
    ["mozilla/5.0 (windows nt 10.0)", "windows"],
    ["Mozilla/5.0 (X11; LINUX x86_64)", "linux"],
    ["Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7)", "mac"],
    ["", "mac"],
  ])("engine banner for %j is the %s text", (agent, variant) => {
    expect(engineBannerVariant(agent)).toBe(variant);
  });

  it.each<[number, string]>([
    [0, "No family projects yet — create one below"],
    [1, "1 project(s) on this computer"],
    [3, "3 project(s) on this computer"],
  ])("listing of %i", (count, status) => {
    expect(listingStatus(count, "this computer")).toBe(status);
  });

  it.each<[string, Parameters<typeof listingLines>[0], { status: string; error: string }]>([
    ["listed", { kind: "read", data: [{ project_id: "a" }, { project_id: "b" }] }, { status: "2 project(s) on this computer", error: "" }],
    ["refused with a message", { kind: "refused", error: { code: "OVIX_EXIT", message: "vault locked" } }, { status: "", error: "vault locked" }],
    ["refused without one", { kind: "refused", error: { code: "OVIX_EXIT", message: "  " } }, { status: "", error: "Could not list projects" }],
    ["a failed call", { kind: "failed", error: "Command ovix_run not found" }, { status: "", error: "Command ovix_run not found" }],
  ])("lines after a listing: %s", (_name, outcome, lines) => {
    expect(listingLines(outcome, "this computer")).toEqual(lines);
  });

  it.each<[string, string[], string | null, string[]]>([
    ["nothing added", ["a", "b"], null, ["a", "b"]],
    ["a project just created goes first", ["a", "b"], "new", ["new", "a", "b"]],
    ["until the listing names it, where it keeps its place", ["a", "new"], "new", ["a", "new"]],
  ])("shown projects: %s", (_name, listed, added, shown) => {
    const entries = listed.map((project_id) => ({ project_id }));
    expect(shownProjects(entries, added === null ? null : { project_id: added }).map((p) => p.project_id)).toEqual(shown);
  });

  it.each<[string, EngineStatus | undefined, Parameters<typeof engineStatusOf>[1], EngineStatus | null]>([
    ["not answered yet", undefined, null, null],
    ["answered", READY, null, READY],
    ["a failed call is an engine that is not usable", undefined, { kind: "failed", error: new Error("bridge gone") }, { ok: false, tier: "missing", error: "bridge gone" }],
  ])("engine status: %s", (_name, answer, failure, expected) => {
    expect(engineStatusOf(answer, failure)).toEqual(expected);
  });

  it.each<[string, string, string | null, Parameters<typeof noteReloadReady>[2], boolean]>([
    ["no project: ready at once", "", null, "idle", true],
    ["the pause before the note is read", "fam", null, "idle", false],
    ["the note being read", "fam", "fam", "reading", false],
    ["the note read, found or not", "fam", "fam", "read", true],
    ["the note's read failed", "fam", "fam", "failed", true],
    ["the note read is another project's", "fam", "old", "read", false],
  ])("note reload: %s", (_name, project, reading, state, ready) => {
    expect(noteReloadReady(project, reading, state)).toBe(ready);
  });

  it.each<[string, string, string, object]>([
    ["the current project", "fam", "other", { project: "fam" }],
    ["the typed name, trimmed", "", "  typed-one ", { project: "typed-one" }],
    ["nothing chosen or typed (never the first listed project)", "", "  ", { error: "Create or open a project first, then import a GEDCOM" }],
    ["a typed name the application refuses", "", "Rossi", { error: PATTERN }],
  ])("import target: %s", (_name, current, typed, expected) => {
    expect(importTarget(current, typed)).toEqual(expected);
  });

  it.each<[string[], string | null]>([
    [["/home/me/a.txt", "/home/me/Tree.GED", "/home/me/b.ged"], "/home/me/Tree.GED"],
    [["/home/me/ged", "/home/me/a.gedcom"], null],
    [[], null],
  ])("first .ged of %j", (paths, expected) => {
    expect(firstGedcom(paths)).toBe(expected);
  });

  it.each([
    ["1923", "1923"],
    ["19a2b3", "1923"],
    ["192345", "1923"],
    ["c. 1890s", "1890"],
    ["abc", ""],
  ])("birth year typed as %j becomes %j", (typed, shown) => {
    expect(yearInput(typed)).toBe(shown);
  });
});

describe("the find button of Who are you looking for?", () => {
  const fields = { name: "Maria Rossi", town: "Napoli", year: "", notes: "" };
  const ready: WhoState = { projectId: "fam", busy: false, engineOk: true, ready: true, fields };

  it.each<[string, Partial<WhoState>, { label: string; enabled: boolean; title: string | undefined }]>([
    ["ready with a name and a town", {}, { label: "Find records for Maria", enabled: true, title: undefined }],
    ["a name and a three-digit year still enable it", { fields: { ...fields, town: "", year: "192" } }, { label: "Find records for Maria", enabled: true, title: undefined }],
    ["no town and no year", { fields: { ...fields, town: " " } }, { label: "Find records for Maria", enabled: false, title: undefined }],
    ["blank name", { fields: { ...fields, name: "  " } }, { label: "Find records for this person", enabled: false, title: undefined }],
    ["busy", { busy: true }, { label: "Working…", enabled: false, title: undefined }],
    ["the saved note still loading", { ready: false }, { label: "Find records for Maria", enabled: false, title: "Checking this project…" }],
    ["engine not usable", { engineOk: false, ready: false }, { label: "Find records for Maria", enabled: false, title: "Engine not ready — see the banner above" }],
    ["no project", { projectId: "" }, { label: "Find records for Maria", enabled: false, title: undefined }],
  ])("%s", (_name, change, expected) => {
    expect(findButton({ ...ready, ...change })).toEqual(expected);
  });

  it.each<[string, Partial<WhoState>, string | null]>([
    ["nothing missing", {}, null],
    ["no project comes first", { projectId: "", engineOk: false, fields: { ...fields, name: "" } }, "Create or open a project first"],
    ["then the engine", { engineOk: false, fields: { ...fields, name: "" } }, "Ovix’s engine isn’t ready yet — fix the install banner above, then try Find again."],
    ["then the name", { fields: { ...fields, name: " ", town: "" } }, "Enter their name (as you know it)."],
    ["then a town or a year", { fields: { ...fields, town: "" } }, "Add a town in Italy or a birth year (a guess is fine)."],
  ])("find refused: %s", (_name, change, expected) => {
    expect(findProblem({ ...ready, ...change })).toBe(expected);
  });
});

describe("updateView", () => {
  const manifest = { version: "0.1.15", build: 25, downloads: {} };
  const result = (change: Partial<UpdateCheckResult>): UpdateCheckResult => ({
    currentVersion: "0.1.14",
    currentBuild: 24,
    latest: null,
    updateAvailable: false,
    downloadUrl: null,
    canSilentInstall: false,
    error: null,
    ...change,
  });

  it("before any check: no banner, not up to date, the kit line alone", () => {
    expect(updateView(null, false, false)).toEqual({
      banner: null,
      upToDate: false,
      kitLine: "Kit v0.1.14 (build 24)",
      canCheck: true,
      canInstall: true,
      showInstall: false,
      downloadUrl: null,
    });
  });

  it.each<[string, Partial<UpdateCheckResult>, object]>([
    ["nothing newer", { latest: { ...manifest, build: 24, version: "0.1.14" } }, { banner: null, upToDate: true, kitLine: "Kit v0.1.14 (build 24) · up to date" }],
    ["an error is never up to date", { error: "Update manifest was invalid" }, { banner: null, upToDate: false, kitLine: "Kit v0.1.14 (build 24)" }],
    [
      "newer, with a download (Linux, Windows)",
      { latest: manifest, updateAvailable: true, downloadUrl: "https://ovix.app/kit/linux/" },
      {
        banner: {
          version: "0.1.15",
          notes: "A newer Ovix kit is ready. Your vault stays on this computer.",
          showInstall: false,
          downloadUrl: "https://ovix.app/kit/linux/",
          downloadLabel: "Download update",
        },
        upToDate: false,
      },
    ],
    [
      "newer on a Mac: install, and the download page instead",
      { latest: { ...manifest, notes: "Faster Find." }, updateAvailable: true, downloadUrl: "https://ovix.app/kit/mac/", canSilentInstall: true },
      {
        banner: {
          version: "0.1.15",
          notes: "Faster Find.",
          showInstall: true,
          downloadUrl: "https://ovix.app/kit/mac/",
          downloadLabel: "Download page instead",
        },
        showInstall: true,
      },
    ],
    [
      "newer without a download for this system: only the text",
      { latest: manifest, updateAvailable: true },
      { banner: expect.objectContaining({ downloadUrl: null }), downloadUrl: null },
    ],
  ])("%s", (_name, change, expected) => {
    expect(updateView(result(change), false, false)).toMatchObject(expected);
  });

  it.each([
    [true, false],
    [false, true],
  ])("checking %s or busy %s holds the update buttons", (checking, busy) => {
    expect(updateView(null, checking, busy)).toMatchObject({ canCheck: false, canInstall: false });
  });
});
