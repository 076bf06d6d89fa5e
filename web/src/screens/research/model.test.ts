import { beforeEach, describe, expect, it } from "vitest";
import type { EngineResponse } from "../../bridge/types";
import type { FindOpenUrl, FindPlan, FindSubject, NextAction } from "../../engine";
import { ScriptedShell } from "../../../test/support/scriptedShell";
import type { AutoProposeResult } from "../../workflow/autoPropose";
import { bumpFindGeneration } from "../../workflow/autoFind";
import { isFreshCache, loadFindPlanCache, readFindPlanCache, removeFindPlanCache, saveFindPlanCache } from "./findPlanCache";
import {
  annotationStatus,
  chosenTaskPath,
  draftRefusal,
  duplicateOf,
  findErrors,
  findStatus,
  hintsPreview,
  initialFindState,
  linkGroups,
  linksStatus,
  pipelineHeadline,
  planOutcome,
  portalHeadline,
  practiceOnly,
  researchView,
  sampleLines,
  sentSubject,
  sourceRefusal,
  sourceRunOptions,
  stateForProject,
  subjectLabel,
  suggestedTaskPath,
  type FindState,
  type ViewInputs,
} from "./model";

const link = (label: string, ladder = ""): FindOpenUrl => ({ label, url: `https://antenati.cultura.gov.it/${label}`, ladder });

const action = (openLinkLabels: string[]): NextAction => ({
  id: "n",
  title: "Find the birth act",
  why: "",
  yearsWindow: "",
  certificateTypes: [],
  actions: [],
  openLinkLabels,
  doneWhen: "",
  antenatiNote: null,
  treeTip: null,
});

const subject = (over: Partial<FindSubject> = {}): FindSubject => ({
  name: "Giuseppe Rossi",
  surname: "Rossi",
  place: "Bisacquino",
  birthYear: 1890,
  birthDate: null,
  openUrls: [],
  nextAction: null,
  ...over,
});

const plan = (subjects: FindSubject[]): FindPlan => ({
  subjectCount: subjects.length,
  subjects,
  note: null,
  rawPreview: null,
  playbookDir: "/v/fam/playbook",
  nextAction: null,
});

const result = (over: Partial<AutoProposeResult> = {}): AutoProposeResult => ({
  proposed: 0,
  skipped: 0,
  pending: 0,
  needsPerson: 0,
  errors: [],
  ...over,
});

beforeEach(() => {
  new ScriptedShell().install();
});

describe("find-plan cache", () => {
  const stored = { projectId: "fam", subjects: [subject()], selectedIndex: 0, playbookDir: "/p", generation: 2 };

  it.each<[string, unknown, boolean]>([
    ["nothing stored", undefined, false],
    ["not an object", "garbage", false],
    ["another project's plan", { ...stored, projectId: "other" }, false],
    ["no subjects", { ...stored, subjects: [] }, false],
    ["subjects not a list", { ...stored, subjects: { 0: subject() } }, false],
    ["only non-objects as subjects", { ...stored, subjects: [1, "x"] }, false],
    ["the project's plan", stored, true],
  ])("loading: %s", (_name, value, found) => {
    expect(readFindPlanCache(value, "fam") !== null).toBe(found);
  });

  it("restores what a stored subject lacks and keeps the chosen index in range", () => {
    const cache = readFindPlanCache(
      {
        projectId: "fam",
        subjects: [{ name: "Anna" }, { name: "Maria", openUrls: [{ url: "http://plain.example/" }, { url: "https://x.org/a" }] }],
        selectedIndex: 9,
      },
      "fam",
    );
    expect(cache).toEqual({
      projectId: "fam",
      subjects: [
        { name: "Anna", surname: "", place: "", birthYear: null, birthDate: null, openUrls: [], nextAction: null },
        {
          name: "Maria",
          surname: "",
          place: "",
          birthYear: null,
          birthDate: null,
          openUrls: [{ label: "https://x.org/a", url: "https://x.org/a", ladder: "" }],
          nextAction: null,
        },
      ],
      selectedIndex: 1,
      playbookDir: null,
      generation: 0,
    });
  });

  it.each([
    [0, 0, true],
    [3, 2, true],
    [3, 3, true],
    [2, 3, false],
  ])("written at generation %i, find generation %i: fresh %s", (written, current, fresh) => {
    expect(isFreshCache({ generation: written }, current)).toBe(fresh);
  });

  it("a note saved after the links were written makes them stale", () => {
    saveFindPlanCache({ projectId: "fam", subjects: [subject()], selectedIndex: 0, playbookDir: null });
    expect(loadFindPlanCache("fam").fresh).toBe(true);
    expect(loadFindPlanCache("other")).toEqual({ cache: null, fresh: false });
    bumpFindGeneration();
    const stale = loadFindPlanCache("fam");
    expect(stale.fresh).toBe(false);
    expect(stale.cache?.subjects[0]?.name).toBe("Giuseppe Rossi");
    // Writing again stores the current generation: fresh once more.
    saveFindPlanCache({ projectId: "fam", subjects: [subject()], selectedIndex: 0, playbookDir: null });
    expect(loadFindPlanCache("fam").fresh).toBe(true);
    removeFindPlanCache();
    expect(loadFindPlanCache("fam")).toEqual({ cache: null, fresh: false });
  });
});

describe("project change", () => {
  const busyOld: FindState = {
    ...initialFindState,
    running: ["build"],
    preview: "{}",
    subjects: [subject()],
    index: 0,
    playbookDir: "/old",
    duplicate: { kind: "pending", message: "Giuseppe is already waiting", name: "Giuseppe" },
    showApprove: true,
    showDocuments: true,
    portal: "fs",
    taskPath: "/t.json",
    imagePath: "/a.png",
    htrPerson: "@I1@",
    limitText: "antenati",
    hintsText: "typed",
    withMatch: false,
    sha: "a".repeat(64),
    candidateId: "c1",
    checklistRows: [],
    checklistError: "x",
  };

  it("clears what belonged to the old project and keeps the choices that belong to none", () => {
    const load = { cache: null, fresh: false } as const;
    const next = stateForProject(busyOld, load);
    expect(linksStatus(load)).toBe("");
    expect(next).toEqual({
      ...busyOld,
      preview: "",
      subjects: [],
      index: 0,
      playbookDir: null,
      duplicate: null,
      showApprove: false,
      showDocuments: false,
      taskPath: "",
      imagePath: "",
      htrPerson: "",
      sha: "",
      candidateId: "",
    });
  });

  it("restores the new project's fresh links with their status", () => {
    const cache = { projectId: "b", subjects: [subject({ name: "Anna Verdi" })], selectedIndex: 0, playbookDir: "/b", generation: 1 };
    const load = { cache, fresh: true } as const;
    const next = stateForProject(busyOld, load);
    expect([next.subjects, next.index, next.playbookDir, linksStatus(load)]).toEqual([
      cache.subjects,
      0,
      "/b",
      "Links still here — click Open again anytime (opens in your browser).",
    ]);
  });
});

describe("subjects and links", () => {
  it.each<[string, Partial<FindSubject>, string]>([
    ["all parts", {}, "Giuseppe Rossi · Bisacquino · 1890"],
    ["no place", { place: "" }, "Giuseppe Rossi · 1890"],
    ["no year", { birthYear: null }, "Giuseppe Rossi · Bisacquino"],
    ["name alone, blanks trimmed", { name: " Anna ", place: " ", birthYear: null }, "Anna"],
    ["each part cut for drawing", { name: "G".repeat(9000), place: "B".repeat(201) }, `${"G".repeat(200)}… · ${"B".repeat(200)}… · 1890`],
  ])("choice label: %s", (_name, over, label) => {
    expect(subjectLabel(subject(over))).toBe(label);
  });

  it("groups the links: the next action's by label, the climb and year ladders, the rest", () => {
    const links = [link("Browse Bisacquino"), link("FamilySearch births"), link("Nati 1865", "stato_civile_climb"), link("Nati 1890", "stato_civile_year"), link("Ellis Island")];
    const names = (g: FindOpenUrl[]) => g.map((l) => l.label);
    const groups = linkGroups({ openUrls: links, nextAction: action(["FamilySearch births", "Nati 1865"]) });
    expect([names(groups.next), names(groups.climb), names(groups.year), names(groups.other)]).toEqual([
      ["FamilySearch births", "Nati 1865"],
      ["Nati 1865"],
      ["Nati 1890"],
      ["Browse Bisacquino", "Ellis Island"],
    ]);
    const noAction = linkGroups({ openUrls: links, nextAction: null });
    expect([names(noAction.next), names(noAction.other)]).toEqual([[], ["Browse Bisacquino", "FamilySearch births", "Ellis Island"]]);
  });

  it.each<[string, FindSubject[], object]>([
    ["no subjects", [], { kind: "nobody", error: "No people found yet.\n\nOn Home or Documents, enter a name plus a town or birth year, then Find again." }],
    [
      "only an unknown one",
      [subject({ name: "Unknown" })],
      { kind: "nobody", error: expect.stringMatching(/^I couldn't tell who to search for\.\n\nOn Home or Documents/) },
    ],
    [
      "one real among sentences",
      [subject({ name: "Anna Verdi", place: "born in 1900 somewhere" }), subject()],
      { kind: "ready", index: 0, status: "Ready — click the first Open link for Giuseppe (opens in your browser; links stay here)." },
    ],
    [
      "three real ones: the last chosen",
      [subject({ name: "Anna Verdi" }), subject({ name: "Maria Bianchi" }), subject({ name: "Luigi Neri" })],
      { kind: "ready", index: 2, status: "Ready · 3 people — showing links for Luigi Neri. Pick someone else above if needed." },
    ],
  ])("a plan with %s", (_name, subjects, outcome) => {
    expect(planOutcome(plan(subjects))).toMatchObject({ playbookDir: "/v/fam/playbook", ...outcome });
  });
});

describe("status texts", () => {
  const headline = "Practice run finished · 2 made-up find(s) saved";
  it.each<[string, Partial<AutoProposeResult>, string]>([
    ["nothing new, nothing pending", {}, `${headline} · no suggestions waiting on Approve yet`],
    ["two proposed, three pending", { proposed: 2, pending: 3 }, `${headline} · sent 2 new find(s) to Approve · 3 suggestion(s) ready on Approve`],
    [
      "one needs a person",
      { needsPerson: 1, skipped: 1, pending: 1 },
      `${headline} · 1 find(s) are waiting for you to say who they are about · 1 suggestion(s) ready on Approve`,
    ],
  ])("after a find: %s", (_name, counts, status) => {
    expect(findStatus(headline, result(counts))).toBe(status);
  });

  it("shows the first three auto-propose errors, one per line", () => {
    expect(findErrors(result({ errors: ["a: x", "b: y", "c: z", "d: w"] }))).toBe("a: x\nb: y\nc: z");
    expect(findErrors(result())).toBe("");
  });

  it.each<[boolean, "antenati" | "fs", string | null, string]>([
    [true, "antenati", "ep_7", "Real search · Italian archives (Antenati) · find ep_7"],
    [false, "fs", null, "Practice search · FamilySearch · made-up sample record, not a real archive result"],
  ])("one-source headline (live %s, %s, %s)", (live, portal, packet, headlineText) => {
    expect(portalHeadline(live, portal, packet)).toBe(headlineText);
  });

  it.each<[Record<string, unknown> | undefined, boolean, string]>([
    [{ status: "queued", job_id: "job-1" }, true, "Doc pipeline queued (job-1) · match on — candidates stay provisional; Approve still required"],
    [{ status: 3 }, false, "Doc pipeline done — candidates stay provisional; Approve still required"],
    [undefined, false, "Doc pipeline done — candidates stay provisional; Approve still required"],
  ])("pipeline headline of %j", (answer, withMatch, headlineText) => {
    expect(pipelineHeadline(answer, withMatch)).toBe(headlineText);
  });

  it("Italian hints status", () => {
    expect(annotationStatus({ mode: null, entityCount: 0, lines: [], jsonPreview: null })).toBe(
      "Italian hints (mock): no tags found — suggestions only, not added to your tree",
    );
    expect(annotationStatus({ mode: "rules", entityCount: 2, lines: [], jsonPreview: null })).toBe(
      "Italian hints (rules): 2 name/place tag(s) — suggestions only, not added to your tree",
    );
  });

  it.each<[string, string | null, { task_id: string; portal: string }[], string, string | null]>([
    ["the first FamilySearch task", "/v/tasks/", [{ task_id: "a1", portal: "antenati" }, { task_id: "f1", portal: "fs" }], "", "/v/tasks/f1.json"],
    ["a typed task path stays", "/v/tasks", [{ task_id: "f1", portal: "fs" }], "/mine.json", null],
    ["no folder known", null, [{ task_id: "f1", portal: "fs" }], "", null],
    ["no FamilySearch task", "/v/tasks", [{ task_id: "a1", portal: "antenati" }], "", null],
  ])("task path after Make checklist: %s", (_name, tasksDir, tasks, current, expected) => {
    expect(suggestedTaskPath({ tasks, tasksDir, rawPreview: null }, current)).toBe(expected);
  });
});

describe("what is enabled", () => {
  const sha = "A".repeat(64);
  const base: ViewInputs = {
    projectId: "fam",
    busy: false,
    state: { subjects: [subject()], index: 0, duplicate: null, portal: "antenati", htrPerson: "", hintsText: "testo", sha: "", candidateId: "" },
    active: null,
    hasPeople: false,
  };
  const view = (over: Partial<ViewInputs> = {}, state: Partial<ViewInputs["state"]> = {}) =>
    researchView({ ...base, ...over, state: { ...base.state, ...state } });

  it.each<[string, Partial<ViewInputs>, Partial<ViewInputs["state"]>, object]>([
    ["idle with a project", {}, {}, { openCheckEnabled: true, openEnabled: true, matchEnabled: false, proposeEnabled: false, liveEnabled: true, suggestEnabled: true }],
    ["busy", { busy: true }, { sha }, { openCheckEnabled: false, openEnabled: false, matchEnabled: false, liveEnabled: false, liveReason: null, suggestEnabled: false }],
    ["no project", { projectId: "" }, {}, { openCheckEnabled: false, openEnabled: true, draftEnabled: false, suggestEnabled: true }],
    ["a 64-character sha (any case, blanks around)", {}, { sha: ` ${sha} ` }, { matchEnabled: true, proposeEnabled: false }],
    ["a 63-character sha", {}, { sha: sha.slice(1), candidateId: "c" }, { matchEnabled: false, proposeEnabled: false }],
    ["sha and candidate", {}, { sha, candidateId: " c1 " }, { proposeEnabled: true }],
    ["Ancestry chosen", {}, { portal: "ancestry" }, { liveEnabled: false, liveTitle: "Ancestry is practice-mode only", liveReason: "Ancestry is practice-mode only" }],
    ["FamilySearch chosen", {}, { portal: "fs" }, { liveEnabled: true, liveTitle: "Real online search — confirm required", liveReason: null }],
    ["no people", {}, { htrPerson: "" }, { peopleEnabled: false, draftEnabled: false }],
    ["a person chosen", { hasPeople: true }, { htrPerson: "@I1@" }, { peopleEnabled: true, draftEnabled: true }],
    ["blank hints text", {}, { hintsText: "  " }, { suggestEnabled: false }],
  ])("%s", (_name, over, state, expected) => {
    expect(view(over, state)).toMatchObject(expected);
  });

  it.each<[string, Partial<ViewInputs>, Partial<ViewInputs["state"]>, object | null]>([
    ["a new person", {}, {}, { kind: "add", label: "Add Giuseppe to tree (Approve once)", enabled: true }],
    ["while a duplicate notice shows", {}, { duplicate: { kind: "on_tree", message: "m", name: "n" } }, { kind: "add", enabled: false }],
    ["without a project", { projectId: "" }, {}, { kind: "add", enabled: false }],
    ["a blank name", {}, { subjects: [subject({ name: " " })] }, { kind: "add", label: "Add them to tree (Approve once)" }],
    [
      "already sent to Approve (same person, title and case aside)",
      { active: { name: "nonna GIUSEPPE  rossi", year: "1890", place: "Bisacquino, PA", status: "pending_approve", updatedAt: 1 } },
      {},
      { kind: "queued" },
    ],
    ["already on the tree", { active: { name: "Giuseppe Rossi", year: "", place: "", status: "on_tree", updatedAt: 1 } }, {}, { kind: "onTree" }],
    [
      "someone else was sent (another year)",
      { active: { name: "Giuseppe Rossi", year: "1891", place: "", status: "pending_approve", updatedAt: 1 } },
      {},
      { kind: "add" },
    ],
    ["no subject", {}, { subjects: [] }, null],
  ])("add control: %s", (_name, over, state, expected) => {
    const control = view(over, state).addControl;
    if (expected === null) expect(control).toBeNull();
    else expect(control).toMatchObject(expected);
  });
});

describe("what the actions send or refuse", () => {
  it.each<[string, "antenati" | "ancestry" | "fs", string, boolean, string | null]>([
    ["FamilySearch without a task, practice", "fs", "  ", false, "FamilySearch needs a task file — click “Make checklist” first, or pick a task…"],
    ["FamilySearch without a task, real", "fs", "", true, "FamilySearch needs a task file — click “Make checklist” first, or pick a task…"],
    [
      "Ancestry for real",
      "ancestry",
      "",
      true,
      "Ancestry is practice-only in this version. Use “Practice this source”, or switch to Antenati or FamilySearch for a real search (you will be asked to confirm).",
    ],
    ["Ancestry in practice", "ancestry", "", false, null],
    ["Antenati for real", "antenati", "", true, null],
    ["FamilySearch with a task, real", "fs", "/t.json", true, null],
  ])("one source: %s", (_name, portal, task, live, refusal) => {
    expect(sourceRefusal(portal, task, live)).toEqual(refusal);
  });

  it("one source sends the mode, the trimmed task when there is one and the token", () => {
    expect(sourceRunOptions("fs", false, "  /v/tasks/f1.json ", null)).toEqual({ portal: "fs", mode: "cassette", task: "/v/tasks/f1.json", confirmToken: null });
    expect(sourceRunOptions("antenati", true, " ", "tok")).toEqual({ portal: "antenati", mode: "live", task: null, confirmToken: "tok" });
    expect([practiceOnly(" antenati "), practiceOnly("  ")]).toEqual(["antenati", null]);
  });

  it.each<[string, string, string, boolean, RegExp | null]>([
    ["no image", " ", "@I1@", true, /^Choose a photo or scan of an old record first$/],
    ["no person, the tree has people", "/a.png", "", true, /^Choose who this record is about first\./],
    ["no person, nobody in the tree", "/a.png", "", false, /^There is nobody in your tree yet/],
    ["image and person", "/a.png", "@I1@", false, null],
  ])("practice draft: %s", (_name, image, person, hasPeople, refusal) => {
    const said = draftRefusal(image, person, hasPeople);
    if (refusal === null) expect(said).toBeNull();
    else expect(said).toMatch(refusal);
  });

  it.each<[string[], string | null]>([
    [["/t/a.txt", "/t/B.JSON", "/t/c.json"], "/t/B.JSON"],
    [["/t/a.txt", "/t/b.txt"], "/t/a.txt"],
    [[], null],
  ])("the task file among %j", (paths, chosen) => {
    expect(chosenTaskPath(paths)).toBe(chosen);
  });

  it("a refusal that reports a known person is the duplicate notice, in the message or the standard error", () => {
    expect(duplicateOf({ code: "OVIX_EXIT", message: "[ALREADY_ON_TREE] Giuseppe Rossi is already on your tree." })).toMatchObject({ kind: "on_tree", name: "Giuseppe Rossi" });
    expect(duplicateOf({ code: "OVIX_EXIT", message: "", stderr: "[ALREADY_PENDING] Anna is already waiting (prop_3)." })).toMatchObject({ kind: "pending", proposalId: "prop_3" });
    expect(duplicateOf({ code: "OVIX_EXIT", message: "no tree" })).toBeNull();
    expect(sentSubject(subject({ birthYear: null }))).toEqual({ name: "Giuseppe Rossi", year: "", place: "Bisacquino", status: "pending_approve" });
  });

  const answer = (data: unknown): EngineResponse => ({ ok: true, data, meta: { argv: [], exitCode: 0, durationMs: 1 } });
  it.each<[string, EngineResponse, object]>([
    [
      "a refusal",
      { ok: false, error: { code: "OVIX_EXIT", message: "no such subcommand" }, meta: { argv: [], exitCode: 2, durationMs: 1 } },
      { rows: null, error: "no such subcommand", status: "Find checklist failed: no such subcommand" },
    ],
    [
      "text instead of a list",
      answer({ raw: "usage: ovix extract" }),
      { rows: null, error: "Expected array from find.checklist", status: "Find checklist parse error: Expected array from find.checklist" },
    ],
    [
      "two rows",
      answer([{ id: "r1" }, { text: "x" }]),
      { rows: [expect.objectContaining({ id: "r1" }), expect.objectContaining({ id: "line-2" })], error: null, status: expect.stringMatching(/^Find checklist — 2 candidate row\(s\)\./) },
    ],
  ])("sample lines: %s", (_name, response, shown) => {
    expect(sampleLines(response)).toEqual(shown);
  });

  it("the Italian hints preview is the tags, else the answer", () => {
    const tagged = { mode: "mock", entityCount: 2, lines: ["[PER] Giuseppe", "[LOC] Lucca"], jsonPreview: null };
    expect(hintsPreview(tagged, { entities: [] })).toBe("[PER] Giuseppe\n[LOC] Lucca");
    expect(hintsPreview({ ...tagged, entityCount: 0, lines: [] }, { raw: "no tags" })).toBe("no tags");
  });
});
