import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import * as Q from "../../src/engine";
import { readSettings, saveSelectedProject, saveVaultRoot, withVaultRoot } from "../../src/engine/pageSettings";
import { CHECKLIST_FLAGS } from "../../src/engine/checklistFlags";
import { ScriptedShell, ShellError, engineFail, engineOk } from "../support/scriptedShell";
import allowed from "../../../src/engine/engine_commands.json";

let shell: ScriptedShell;

beforeEach(() => {
  shell = new ScriptedShell().install();
  Q.resetProjectListCache();
  // The program answers the commands of its allow-list; any other name is refused (UNKNOWN_CMD).
  for (const cmd of allowed) shell.engine[cmd] = () => engineOk({});
});

afterEach(() => {
  vi.useRealTimers();
});

/** The request as it went over the bridge, as JSON text (member order included). */
async function sent(call: () => Promise<unknown>): Promise<string> {
  const before = shell.calls.length;
  await call();
  const runs = shell.calls.slice(before).filter((c) => c.cmd === "ovix_run");
  expect(runs).toHaveLength(1);
  return JSON.stringify(runs[0]!.args.req);
}

describe("builders", () => {
  it.each<[string, () => Promise<unknown>, string]>([
    ["createProject", () => Q.createProject("fam"), '{"cmd":"project.new","projectId":"fam","args":{}}'],
    ["intakeAdd", () => Q.intakeAdd("fam", ["/a.jpg", "/b.pdf"]), '{"cmd":"intake.add","projectId":"fam","args":{"paths":["/a.jpg","/b.pdf"]}}'],
    ["intakeList", () => Q.intakeList("fam"), '{"cmd":"intake.list","projectId":"fam","args":{}}'],
    ["intakeReadLatest", () => Q.intakeReadLatest("fam"), '{"cmd":"intake.read","projectId":"fam","args":{"latestText":true}}'],
    ["intakeReadSha", () => Q.intakeReadSha("fam", "abc"), '{"cmd":"intake.read","projectId":"fam","args":{"sha256":"abc"}}'],
    ["truthImport", () => Q.truthImport("fam", "/t.ged"), '{"cmd":"truth.import","projectId":"fam","args":{"gedPath":"/t.ged"}}'],
    ["truthPropose", () => Q.truthPropose("fam", "ep_1"), '{"cmd":"truth.propose","projectId":"fam","args":{"packetId":"ep_1"}}'],
    ["truthPackets", () => Q.truthPackets("fam"), '{"cmd":"truth.packets","projectId":"fam","args":{}}'],
    ["truthPacket", () => Q.truthPacket("fam", "ep_1"), '{"cmd":"truth.packet","projectId":"fam","args":{"packetId":"ep_1"}}'],
    ["truthReview", () => Q.truthReview("fam"), '{"cmd":"truth.review","projectId":"fam","args":{}}'],
    ["truthReview all", () => Q.truthReview("fam", { all: true }), '{"cmd":"truth.review","projectId":"fam","args":{"all":true}}'],
    [
      "truthApprove default approver",
      () => Q.truthApprove("fam", "p1", undefined, "tok"),
      '{"cmd":"truth.approve","projectId":"fam","args":{"proposalId":"p1","approvedBy":"human","confirmToken":"tok"}}',
    ],
    ["truthReject", () => Q.truthReject("fam", "p1"), '{"cmd":"truth.reject","projectId":"fam","args":{"proposalId":"p1"}}'],
    ["shareBuild default", () => Q.shareBuild("fam"), '{"cmd":"share.build","projectId":"fam","args":{"mode":"family"}}'],
    ["shareBuild mode", () => Q.shareBuild("fam", "public"), '{"cmd":"share.build","projectId":"fam","args":{"mode":"public"}}'],
    ["shareDeploy dry run", () => Q.shareDeploy("fam"), '{"cmd":"share.deploy","projectId":"fam","args":{"dryRun":true,"json":true}}'],
    [
      "shareDeploy live",
      () => Q.shareDeploy("fam", { dryRun: false, pagesProject: "fp", mode: "family", noRebuild: true, allowUngated: true, confirmToken: "t" }),
      '{"cmd":"share.deploy","projectId":"fam","args":{"dryRun":false,"json":true,"pagesProject":"fp","mode":"family","noRebuild":true,"allowUngated":true,"confirmToken":"t"}}',
    ],
    [
      "shareAccessPlan without project",
      () => Q.shareAccessPlan({ pagesProject: "fp", email: "", emails: ["a@b"] }),
      '{"cmd":"share.accessPlan","args":{"pagesProject":"fp","emails":["a@b"]}}',
    ],
    [
      "shareAccessPlan apply",
      () => Q.shareAccessPlan({ projectId: "fam", pagesProject: "fp", email: "x@y", apply: true, confirmToken: "t" }),
      '{"cmd":"share.accessPlan","projectId":"fam","args":{"pagesProject":"fp","email":"x@y","apply":true,"confirmToken":"t"}}',
    ],
    ["shareAccessStatus", () => Q.shareAccessStatus("fp", "fam"), '{"cmd":"share.accessStatus","projectId":"fam","args":{"pagesProject":"fp"}}'],
    ["shareCfCheck", () => Q.shareCfCheck(), '{"cmd":"share.cfCheck","args":{}}'],
    ["playbookPlan", () => Q.playbookPlan("fam"), '{"cmd":"playbook.plan","projectId":"fam","args":{}}'],
    ["findPlan", () => Q.findPlan("fam"), '{"cmd":"find.plan","projectId":"fam","args":{}}'],
    ["findChecklist", () => Q.findChecklist("fam"), '{"cmd":"find.checklist","projectId":"fam","args":{}}'],
    [
      "citizenshipChecklist",
      () => Q.citizenshipChecklist("fam", { pathway: "court", fromFind: true, authCountry: "", flagSafeHarbor: true, flagNatBeforeBirth: true, flagMinorIssue: false }),
      '{"cmd":"citizenship.checklist","projectId":"fam","args":{"pathway":"court","fromFind":true,"flagNatBeforeBirth":true,"flagSafeHarbor":true}}',
    ],
    [
      "citizenshipStatus",
      () => Q.citizenshipStatus("fam", { docId: "d1", status: "requested" }),
      '{"cmd":"citizenship.status","projectId":"fam","args":{"docId":"d1","status":"requested"}}',
    ],
    ["playbookRun", () => Q.playbookRun("fam", { portals: "cassette", only: "t1" }), '{"cmd":"playbook.run","projectId":"fam","args":{"portals":"cassette","only":"t1"}}'],
    ["portalRun default mode", () => Q.portalRun("fam", { portal: "antenati" }), '{"cmd":"portal.run","projectId":"fam","args":{"portal":"antenati","mode":"cassette"}}'],
    [
      "portalRun live",
      () => Q.portalRun("fam", { portal: "antenati", mode: "live", task: "t1", confirmToken: "t" }),
      '{"cmd":"portal.run","projectId":"fam","args":{"portal":"antenati","mode":"live","task":"t1","confirmToken":"t"}}',
    ],
    ["htrSubmit", () => Q.htrSubmit("fam", "/i.jpg", { person: "@I1@" }), '{"cmd":"htr.submit","projectId":"fam","args":{"image":"/i.jpg","person":"@I1@"}}'],
    [
      "pipelineRun",
      () => Q.pipelineRun("fam", { images: [], fromIntake: true, shas: ["s"], stages: "read", jobId: "", withMatch: true }),
      '{"cmd":"pipeline.run","projectId":"fam","args":{"fromIntake":true,"shas":["s"],"stages":"read","withMatch":true}}',
    ],
    ["pipelineStatus", () => Q.pipelineStatus("fam"), '{"cmd":"pipeline.status","projectId":"fam","args":{}}'],
    ["pipelineMatch", () => Q.pipelineMatch("fam", "s"), '{"cmd":"pipeline.match","projectId":"fam","args":{"sha":"s"}}'],
    ["truthAuditExhibits", () => Q.truthAuditExhibits("fam"), '{"cmd":"truth.audit-exhibits","projectId":"fam","args":{}}'],
    [
      "truthProposeCandidate",
      () => Q.truthProposeCandidate("fam", "s", "c1"),
      '{"cmd":"truth.propose-candidate","projectId":"fam","args":{"sha":"s","candidateId":"c1"}}',
    ],
    [
      "truthProposePerson numeric year",
      () => Q.truthProposePerson("fam", { name: "  Maria Rossi ", place: " Lucca ", birthYear: 1923, notes: " ", force: true }),
      '{"cmd":"truth.propose-person","projectId":"fam","args":{"name":"Maria Rossi","place":"Lucca","birthYear":"1923","force":true}}',
    ],
    [
      "truthProposePerson blank year",
      () => Q.truthProposePerson("fam", { name: "Maria", birthYear: "   " }),
      '{"cmd":"truth.propose-person","projectId":"fam","args":{"name":"Maria"}}',
    ],
    ["tintAnnotate file wins", () => Q.tintAnnotate("some text", { mode: "mock", file: "/n.txt" }), '{"cmd":"tint.annotate","args":{"mode":"mock","file":"/n.txt"}}'],
    ["tintAnnotate text", () => Q.tintAnnotate("some text", { mode: "mock" }), '{"cmd":"tint.annotate","args":{"mode":"mock","text":"some text"}}'],
    ["supportPack", () => Q.supportPack({ via: "sidecar", engineOk: false }), '{"cmd":"support.pack","args":{"via":"sidecar","engineOk":false}}'],
    ["supportPack bare", () => Q.supportPack(), '{"cmd":"support.pack","args":{}}'],
  ])("%s", async (_name, call, expected) => {
    expect(await sent(call)).toBe(expected);
  });

  it.each<[string, () => Promise<unknown>, string]>([
    ["truthApprove", () => Q.truthApprove("fam", "p1", "human", ""), "confirmToken required for truth.approve"],
    ["live shareDeploy", () => Q.shareDeploy("fam", { dryRun: false }), "confirmToken required for live share.deploy"],
    ["accessPlan apply", () => Q.shareAccessPlan({ pagesProject: "fp", apply: true }), "confirmToken required for share.accessPlan --apply"],
    ["live portalRun", () => Q.portalRun("fam", { portal: "a", mode: "live" }), "confirmToken required for live portal.run"],
  ])("gated %s refuses without a token and sends nothing", async (_name, call, message) => {
    await expect(call()).rejects.toThrow(message);
    expect(shell.calls).toEqual([]);
  });

  it("sends the 44 checklist flags in their order", async () => {
    const all = Object.fromEntries(CHECKLIST_FLAGS.map((f) => [f, true]));
    await Q.citizenshipChecklist("fam", all);
    expect(CHECKLIST_FLAGS).toHaveLength(44);
    expect(Object.keys(shell.requests[0]!.args)).toEqual([...CHECKLIST_FLAGS]);
  });

  it("adds the custom vault folder read afresh, trimmed, never blank", async () => {
    window.localStorage.setItem("ovix.vaultRoot", "   ");
    expect(await sent(() => Q.findPlan("fam"))).toBe('{"cmd":"find.plan","projectId":"fam","args":{}}');
    saveVaultRoot("  /home/me/Vault  ");
    expect(window.localStorage.getItem("ovix.vaultRoot")).toBe("/home/me/Vault");
    expect(await sent(() => Q.findPlan("fam"))).toBe('{"cmd":"find.plan","projectId":"fam","args":{},"vaultRoot":"/home/me/Vault"}');
    saveVaultRoot(" ");
    expect(window.localStorage.getItem("ovix.vaultRoot")).toBeNull();
    expect(withVaultRoot({ cmd: "x", args: {} })).toEqual({ cmd: "x", args: {} });
  });
});

describe("preferences", () => {
  it("reads trimmed values and keeps the locale English", () => {
    window.localStorage.setItem("ovix.selectedProjectId", " fam ");
    window.localStorage.setItem("ovix.locale", "it");
    expect(readSettings()).toEqual({ vaultRoot: "", selectedProjectId: "fam", locale: "en" });
    expect(window.localStorage.getItem("ovix.locale")).toBe("en");
    saveSelectedProject("");
    expect(window.localStorage.getItem("ovix.selectedProjectId")).toBeNull();
  });

  it("treats unavailable storage as empty", () => {
    Object.defineProperty(window, "localStorage", {
      get() {
        throw new Error("denied");
      },
    });
    expect(readSettings()).toEqual({ vaultRoot: "", selectedProjectId: "", locale: "en" });
    expect(() => saveSelectedProject("fam")).not.toThrow();
  });
});

describe("project list cache", () => {
  const listings = () => shell.requests.filter((r) => r.cmd === "project.list").length;

  it("shares one run and reuses a successful answer for ten seconds", async () => {
    vi.useFakeTimers();
    shell.engine["project.list"] = () => engineOk([{ project_id: "a" }]);
    const [a, b] = await Promise.all([Q.listProjects(), Q.listProjects()]);
    expect(a).toBe(b);
    expect(listings()).toBe(1);
    vi.advanceTimersByTime(9_000);
    await Q.listProjects();
    expect(listings()).toBe(1);
    vi.advanceTimersByTime(1_500);
    await Q.listProjects();
    expect(listings()).toBe(2);
  });

  it("asks again after a project was created or the folder changed", async () => {
    await Q.listProjects();
    await Q.createProject("new");
    await Q.listProjects();
    expect(listings()).toBe(2);
    saveVaultRoot("/other");
    await Q.listProjects();
    expect(listings()).toBe(3);
    expect(shell.requests.at(-1)?.vaultRoot).toBe("/other");
  });

  it("a fresh listing asks the engine whatever is kept, and later callers share its answer", async () => {
    shell.engine["project.list"] = () => engineOk([{ project_id: "a" }]);
    await Q.listProjects();
    shell.engine["project.list"] = () => engineOk([{ project_id: "a" }, { project_id: "b" }]);
    const [fresh, shared] = await Promise.all([Q.listProjects({ fresh: true }), Q.listProjects()]);
    expect(fresh).toBe(shared);
    expect(fresh.data).toEqual([{ project_id: "a" }, { project_id: "b" }]);
    expect(listings()).toBe(2);
  });

  it("keeps a refused creation's cache and forgets refused or failed listings", async () => {
    await Q.listProjects();
    shell.engine["project.new"] = () => engineFail("exists");
    await Q.createProject("dup");
    await Q.listProjects();
    expect(listings()).toBe(1);

    Q.resetProjectListCache();
    shell.engine["project.list"] = () => engineFail("vault locked");
    expect((await Q.listProjects()).ok).toBe(false);
    shell.engine["project.list"] = () => engineOk([{ project_id: "b" }]);
    expect((await Q.listProjects()).ok).toBe(true); // "Check again" then "Refresh" shows the new state
    expect(listings()).toBe(3);

    Q.resetProjectListCache();
    shell.commands.ovix_run = () => {
      throw new ShellError("invalid args");
    };
    await expect(Q.listProjects()).rejects.toBe("invalid args");
    delete shell.commands.ovix_run;
    await Q.listProjects();
    expect(listings()).toBe(5);
  });
});
