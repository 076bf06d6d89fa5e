// Home in chromium with the scripted bridge: creating and opening projects, the tree import, the
// note saved before Find opens, the engine banner with the support report, and the update check
// against a local server that answers for the product's site.
import assert from "node:assert/strict";
import { createServer } from "node:http";
import { after, before, describe } from "node:test";
import {
  PAGES_DIST,
  ScriptedShell,
  descriptionOf,
  engineFail,
  engineOk,
  harnessForTests,
  held,
  it,
  lineOf,
  paneOf,
  projectsListed,
  settled,
  startHarness,
  until,
  within,
} from "./harness.mjs";

const MISSING = { ok: false, tier: "missing", error: "ovix binary not found (set OVIX_BIN, install sidecar, put ovix on PATH, or install uv)" };
const READY = { ok: true, tier: "ready", via: "PATH", program: "/usr/bin/ovix", error: null };

const harness = harnessForTests();

const home = (page) => paneOf(page, "home");
const button = (page, name) => home(page).getByRole("button", { name, exact: true });
const stored = (page, key) => page.evaluate((k) => localStorage.getItem(k), key);
const session = (page, key) => page.evaluate((k) => sessionStorage.getItem(k), key);
/** Waits until the screen's line (error or status) reads exactly this text. */
const lineReads = async (page, line, expected) => {
  const locator = lineOf(page, "home", line);
  await locator.filter({ hasText: expected }).waitFor();
  assert.equal(await locator.innerText(), expected);
};
/** The text of an element, line by line, without the blank lines between its paragraphs. */
const linesOf = async (locator) => (await locator.innerText()).split("\n").filter((line) => line.trim() !== "");

/**
 * Records what Home shows when the started page first draws it (the build's drawing before it is
 * the page before it has started): its project rows and whether Refresh waits.
 */
const FIRST_DRAWING_WATCH = `
  new MutationObserver((_, observer) => {
    const pane = document.querySelector('[data-ovix-frame="ready"] [data-ovix-pane="home"]');
    if (!pane) return;
    observer.disconnect();
    const refresh = [...pane.querySelectorAll("button")].find((b) => b.textContent === "Refresh");
    window.__homeFirstDrawn = {
      rows: [...pane.querySelectorAll("[data-ovix-project-row]")].map((row) => row.dataset.ovixProjectRow),
      refreshWaits: refresh ? refresh.disabled : null,
    };
  }).observe(document, { childList: true, subtree: true, attributes: true, attributeFilter: ["data-ovix-frame"] });
`;

// The pages of this part run on a clock of the test (it holds for every page of the browser
// context), so they have a harness of their own.
describe("Home: the first drawing", () => {
  const clockHarness = harnessForTests();

  it("is drawn waiting while the listing is out, and with its projects at once when it answers in time", async () => {
    const slow = new ScriptedShell();
    const listing = held();
    slow.engine["project.list"] = listing.handler;
    const first = await clockHarness.open(slow, { prepare: (page) => page.addInitScript(FIRST_DRAWING_WATCH) });
    assert.deepEqual(await within(first.page.evaluate(() => window.__homeFirstDrawn), "Home's first drawing"), { rows: [], refreshWaits: true });
    listing.release(engineOk([{ project_id: "rossi" }]));
    await lineReads(first.page, "status", "1 project(s) on this computer");
    assert.equal(await button(first.page, "Refresh").isEnabled(), true);
    assert.equal(slow.requestsOf("project.list").length, 1);
    await first.page.close();

    // The page's clock stands still from here on: however slowly the answer comes, it is in time.
    const quick = new ScriptedShell();
    quick.engine["project.list"] = projectsListed("rossi", "greco");
    const second = await clockHarness.open(quick, {
      prepare: async (page) => {
        await page.addInitScript(FIRST_DRAWING_WATCH);
        await page.clock.install();
        await page.clock.pauseAt(Date.now() + 60_000);
      },
    });
    await lineReads(second.page, "status", "2 project(s) on this computer");
    assert.deepEqual(await within(second.page.evaluate(() => window.__homeFirstDrawn), "Home's first drawing"), { rows: ["rossi", "greco"], refreshWaits: false });
    assert.equal(quick.requestsOf("project.list").length, 1);
    await second.page.close();
  });
});

describe("Home: projects", () => {
  it("a first start: no projects, the start panel and the hints", async () => {
    const shell = new ScriptedShell();
    const { page, problems } = await harness.open(shell);
    await lineReads(page, "status", "No family projects yet — create one below");
    assert.equal(await home(page).getByRole("heading", { name: "Home" }).count(), 1);
    assert.equal(await home(page).getByText("Tap “Start with my-family” above, then enter who you’re looking for.").count(), 1);
    assert.equal(await home(page).getByText("No projects yet — start with my-family above.").count(), 1);
    assert.equal(await button(page, "Start with my-family").isEnabled(), true);
    assert.equal(await home(page).locator("[data-ovix-kit-line]").innerText(), "Kit v0.1.14 (build 24) · up to date");
    assert.equal(await home(page).locator('[data-ovix-panel="who"]').count(), 0);
    assert.equal(await home(page).locator("[data-ovix-engine-banner]").count(), 0);
    assert.equal(await lineOf(page, "home", "error").count(), 0);
    assert.deepEqual(problems, []);
    await page.close();
  });

  it("creates my-family: the creation message stays while the list is read again and after it", async () => {
    const shell = new ScriptedShell();
    const relist = held();
    let listings = 0;
    shell.engine["project.list"] = () => (++listings === 1 ? engineOk([]) : relist.handler());
    shell.engine["project.new"] = () => engineOk({ project_id: "my-family" });
    const { page } = await harness.open(shell);
    await lineReads(page, "status", "No family projects yet — create one below");
    await button(page, "Start with my-family").click();
    await lineReads(page, "status", "Created “my-family” — enter who you’re looking for below");
    assert.deepEqual(shell.requestsOf("project.new"), [{ cmd: "project.new", projectId: "my-family", args: {} }]);
    assert.equal(await stored(page, "ovix.selectedProjectId"), "my-family");
    await page.locator('[data-ovix-project="my-family"]').waitFor();
    // Shown at once at the top of the list, with the time it was made; the panel for the person.
    assert.match(await home(page).locator('[data-ovix-project-row="my-family"]').innerText(), /^my-family\s+Find\s+\d{4}-\d\d-\d\dT/);
    await home(page).locator('[data-ovix-panel="who"]').waitFor();
    assert.equal(await home(page).locator('[data-ovix-panel="start-here"]').count(), 0);
    relist.release(engineOk([{ project_id: "my-family", created: "2026-03-01" }]));
    await home(page).locator('[data-ovix-project-row="my-family"]').filter({ hasText: "2026-03-01" }).waitFor();
    assert.equal(await home(page).locator('[data-ovix-project-row="my-family"]').innerText(), "my-family\nFind\n2026-03-01");
    await button(page, "Refresh").and(page.locator(":enabled")).waitFor();
    assert.equal(await lineOf(page, "home", "status").innerText(), "Created “my-family” — enter who you’re looking for below");
    assert.equal(await lineOf(page, "home", "error").count(), 0);
    assert.equal(listings, 2);
    await page.close();
  });

  it("a project already listed is only opened, with nothing sent", async () => {
    const shell = new ScriptedShell();
    shell.engine["project.list"] = projectsListed("my-family");
    const { page } = await harness.open(shell);
    await lineReads(page, "status", "1 project(s) on this computer");
    await button(page, "Start with my-family").click();
    await lineReads(page, "status", "Opened “my-family” — enter who you’re looking for");
    assert.equal(shell.requestsOf("project.new").length, 0);
    assert.equal(await stored(page, "ovix.selectedProjectId"), "my-family");
    assert.equal(await home(page).locator('[data-ovix-open-project="my-family"]').getAttribute("aria-current"), "true");
    await page.close();
  });

  it("a refused creation opens the project only when a fresh listing shows it", async () => {
    const shell = new ScriptedShell();
    const lists = [[], [{ project_id: "rossi" }]];
    shell.engine["project.list"] = () => engineOk(lists.shift() ?? []);
    shell.engine["project.new"] = () => engineFail("project already exists: rossi");
    const { page } = await harness.open(shell);
    await lineReads(page, "status", "No family projects yet — create one below");
    await home(page).getByText("New family project").click();
    await page.locator("#project-id").fill("  rossi ");
    await button(page, "Create project").click();
    await lineReads(page, "status", "Opened “rossi” — enter who you’re looking for");
    assert.equal(await page.locator("#project-id").inputValue(), "");
    // Asked again at once, though the first listing is only moments old.
    assert.equal(shell.requestsOf("project.list").length, 2);
    assert.equal(await stored(page, "ovix.selectedProjectId"), "rossi");
    await page.locator('[data-ovix-project="rossi"]').waitFor();
    assert.equal(await lineOf(page, "home", "error").count(), 0);
    await page.close();
  });

  it("a refused creation of a project that is not there shows the refusal and keeps nothing", async () => {
    const shell = new ScriptedShell();
    shell.engine["project.list"] = projectsListed("other");
    shell.engine["project.new"] = () => engineFail("cannot create project: permission denied");
    const { page } = await harness.open(shell);
    await lineReads(page, "status", "1 project(s) on this computer");
    await button(page, "Start with my-family").click();
    await lineReads(page, "error", "cannot create project: permission denied");
    assert.equal(await lineOf(page, "home", "status").count(), 0);
    assert.equal(await stored(page, "ovix.selectedProjectId"), null);
    assert.equal(await page.locator("[data-ovix-project]").count(), 0);
    assert.equal(await home(page).locator('[data-ovix-panel="who"]').count(), 0);
    await page.close();
  });

  it("an id the application refuses is refused before anything is sent", async () => {
    const shell = new ScriptedShell();
    const { page } = await harness.open(shell);
    await lineReads(page, "status", "No family projects yet — create one below");
    await home(page).getByText("New family project").click();
    await page.locator("#project-id").fill("Rossi");
    await page.locator("#project-id").press("Enter");
    await lineReads(page, "error", "Project id must match ^[a-z0-9][a-z0-9_-]{0,63}$");
    assert.equal(shell.requestsOf("project.new").length, 0);
    // What was typed stays, for the user to mend.
    assert.equal(await page.locator("#project-id").inputValue(), "Rossi");

    // So does a name the engine refuses.
    shell.engine["project.new"] = () => engineFail("cannot create project: permission denied");
    await page.locator("#project-id").fill("rossi");
    await button(page, "Create project").click();
    await lineReads(page, "error", "cannot create project: permission denied");
    assert.equal(await page.locator("#project-id").inputValue(), "rossi");
    await page.close();
  });

  it("a refused name's error goes when a listed project is opened; the name stays to mend", async () => {
    const shell = new ScriptedShell();
    shell.engine["project.list"] = projectsListed("alpha");
    shell.engine["project.new"] = () => engineFail("cannot create project: permission denied");
    const { page } = await harness.open(shell);
    await lineReads(page, "status", "1 project(s) on this computer");
    await home(page).getByText("New family project").click();
    await page.locator("#project-id").fill("Rossi");
    await page.locator("#project-id").press("Enter");
    await lineReads(page, "error", "Project id must match ^[a-z0-9][a-z0-9_-]{0,63}$");
    await home(page).locator('[data-ovix-open-project="alpha"]').click();
    await page.locator('[data-ovix-project="alpha"]').waitFor();
    await lineOf(page, "home", "error").waitFor({ state: "detached" });
    assert.equal(await page.locator("#project-id").inputValue(), "Rossi");

    // So does the engine's refusal.
    await page.locator("#project-id").fill("beta");
    await button(page, "Create project").click();
    await lineReads(page, "error", "cannot create project: permission denied");
    await home(page).locator('[data-ovix-open-project="alpha"]').click();
    await lineOf(page, "home", "error").waitFor({ state: "detached" });
    await page.close();
  });

  it("Refresh asks the engine again, even moments after a listing", async () => {
    const shell = new ScriptedShell();
    const lists = [[{ project_id: "alpha" }], [{ project_id: "alpha" }, { project_id: "beta" }]];
    shell.engine["project.list"] = () => engineOk(lists.shift() ?? []);
    const { page } = await harness.open(shell);
    await lineReads(page, "status", "1 project(s) on this computer");
    await button(page, "Refresh").click();
    await lineReads(page, "status", "2 project(s) on this computer");
    await home(page).locator('[data-ovix-project-row="beta"]').waitFor();
    assert.equal(shell.requestsOf("project.list").length, 2);
    await page.close();
  });

  it("lists only ids the application accepts: Home, the project pickers and Secrets", async () => {
    const shell = new ScriptedShell();
    const hostile = ["../../etc", '<img src=x onerror="window.__hit=1">', "Rossi", " fam"];
    shell.engine["project.list"] = () => engineOk([...hostile, "fam"].map((project_id) => ({ project_id })));
    shell.engine["vault.secret.registry"] = () => engineOk([]);
    const { page, problems } = await harness.open(shell, { project: "fam", status: { hasPeople: true } });
    await lineReads(page, "status", "1 project(s) on this computer");
    assert.deepEqual(await home(page).locator("[data-ovix-open-project]").allInnerTexts(), ["fam"]);
    await page.locator('[data-ovix-nav="tree"]').click();
    await paneOf(page, "tree").locator("#tree-project option").first().waitFor({ state: "attached" });
    assert.deepEqual(await paneOf(page, "tree").locator("#tree-project option").allInnerTexts(), ["fam"]);
    await page.locator('[data-ovix-nav="secrets"]').click();
    // Enabled once its own listing has answered (and nothing else runs).
    await paneOf(page, "secrets").locator("[data-ovix-secrets-project]:enabled").waitFor();
    assert.deepEqual(await paneOf(page, "secrets").locator("[data-ovix-secrets-project] option").allInnerTexts(), ["fam"]);
    assert.equal(await page.evaluate(() => window.__hit), undefined);
    assert.deepEqual(problems, []);
    await page.close();
  });

  it("a listed project opens with a click, and its Find link asks for an automatic Find", async () => {
    const shell = new ScriptedShell();
    shell.engine["project.list"] = () => engineOk([{ project_id: "alpha", created: "2026-01-02" }, { project_id: "beta" }]);
    const { page } = await harness.open(shell);
    await lineReads(page, "status", "2 project(s) on this computer");
    await home(page).locator('[data-ovix-open-project="alpha"]').click();
    await page.locator('[data-ovix-project="alpha"]').waitFor();
    assert.equal(await stored(page, "ovix.selectedProjectId"), "alpha");
    assert.equal(await button(page, "Open Documents").isEnabled(), true);
    await home(page).locator('[data-ovix-find-project="beta"]').click();
    await paneOf(page, "research").waitFor({ state: "visible" });
    await page.locator('[data-ovix-project="beta"]').waitFor();
    assert.equal(await stored(page, "ovix.selectedProjectId"), "beta");
    // Find took the request and built its links once, for beta.
    await page.waitForFunction(() => sessionStorage.getItem("ovix.autoFindOnce") === null);
    await until(() => shell.requestsOf("find.plan").length > 0, 'a "find.plan" request');
    await settled(page, shell);
    assert.deepEqual(shell.requestsOf("find.plan").map((r) => r.projectId), ["beta"]);
    assert.equal(await session(page, "ovix.findGeneration"), "1");
    await page.close();
  });

  it("a custom folder is stored, used for the next listing, and blank goes back to the default", async () => {
    const shell = new ScriptedShell();
    const { page } = await harness.open(shell);
    await lineReads(page, "status", "No family projects yet — create one below");
    await home(page).getByText("Advanced — updates & support").click();
    await page.locator("#vault-root").fill("  /home/me/Vault ");
    await button(page, "Save").click();
    await lineReads(page, "status", "No family projects yet — create one below");
    assert.equal(await stored(page, "ovix.vaultRoot"), "/home/me/Vault");
    assert.equal(shell.requestsOf("project.list").at(-1).vaultRoot, "/home/me/Vault");
    await page.locator("#vault-root").fill(" ");
    await button(page, "Save").click();
    await home(page).locator('[data-ovix-line="status"]').filter({ hasText: "No family" }).waitFor();
    assert.equal(await stored(page, "ovix.vaultRoot"), null);
    assert.equal(shell.requestsOf("project.list").at(-1).vaultRoot, undefined);
    await page.close();
  });
});

describe("Home: importing a tree file", () => {
  const PICKED = ["/home/me/notes.txt", "/home/me/Rossi Tree.GED", "/home/me/other.ged"];

  it("imports the first .ged chosen into the current project", async () => {
    const shell = new ScriptedShell();
    shell.commands.ovix_pick_files = () => PICKED;
    shell.engine["truth.import"] = () => engineOk({ people: 12 });
    const { page } = await harness.open(shell, { project: "fam" });
    await lineReads(page, "status", "1 project(s) on this computer");
    await button(page, "Import GEDCOM…").click();
    await lineReads(page, "status", "Imported tree into “fam” — open Tree or Research next");
    assert.deepEqual(shell.callsOf("ovix_pick_files")[0].args, {
      opts: { title: "Choose a GEDCOM file", filters: [{ name: "GEDCOM", extensions: ["ged"] }] },
    });
    assert.deepEqual(shell.requestsOf("truth.import"), [
      { cmd: "truth.import", projectId: "fam", args: { gedPath: "/home/me/Rossi Tree.GED" } },
    ]);
    await page.close();
  });

  it("without a current project: the typed name, never the first listed project", async () => {
    const shell = new ScriptedShell();
    shell.engine["project.list"] = projectsListed("someone-elses-tree");
    shell.commands.ovix_pick_files = () => PICKED;
    shell.engine["truth.import"] = () => engineOk({});
    const { page } = await harness.open(shell);
    await lineReads(page, "status", "1 project(s) on this computer");
    await button(page, "Import GEDCOM…").click();
    await lineReads(page, "error", "Create or open a project first, then import a GEDCOM");
    assert.equal(shell.callsOf("ovix_pick_files").length, 0);

    await home(page).getByText("New family project").click();
    await page.locator("#project-id").fill("new-tree");
    await button(page, "Import GEDCOM…").click();
    await lineReads(page, "status", "Imported tree into “new-tree” — open Tree or Research next");
    assert.deepEqual(shell.requestsOf("truth.import").map((r) => r.projectId), ["new-tree"]);
    assert.equal(shell.requestsOf("project.new").length, 0);
    assert.equal(await stored(page, "ovix.selectedProjectId"), "new-tree");
    await page.close();
  });

  it("a cancelled picker or a refused import says why and selects nothing", async () => {
    const shell = new ScriptedShell();
    const picks = [[], ["/home/me/tree.ged"]];
    shell.commands.ovix_pick_files = () => picks.shift();
    shell.engine["truth.import"] = () => engineFail("invalid GEDCOM: empty gedcom line at 3");
    const { page } = await harness.open(shell);
    await lineReads(page, "status", "No family projects yet — create one below");
    await home(page).getByText("New family project").click();
    await page.locator("#project-id").fill("fam");
    await button(page, "Import GEDCOM…").click();
    await lineReads(page, "error", "Pick a .ged (GEDCOM) file — only import trees you own");
    await button(page, "Import GEDCOM…").click();
    await lineReads(page, "error", "This tree file looks damaged or cut off. Re-export a fresh .ged — Ovix won’t guess repairs into your tree.");
    assert.equal(await stored(page, "ovix.selectedProjectId"), null);
    await page.close();
  });
});

describe("Home: who are you looking for", () => {
  it("saves the note, then opens Find with an automatic search", async () => {
    const shell = new ScriptedShell();
    shell.engine["intake.read"] = () => engineFail("no notes yet");
    shell.commands.ovix_stage_text_note = () => "/tmp/ovix-note-1-what-i-know.txt";
    shell.engine["intake.add"] = () => engineOk({ added: 1 });
    const { page } = await harness.open(shell, { project: "fam" });
    const find = home(page).locator("[data-ovix-who-find]");
    await find.waitFor();
    // The saved note is looked for first.
    await page.waitForFunction(() => document.querySelector("[data-ovix-who-find]")?.title === "");
    assert.deepEqual(shell.requestsOf("intake.read"), [{ cmd: "intake.read", projectId: "fam", args: { latestText: true } }]);
    await page.locator("#find-name").fill("Maria  Rossi ");
    assert.equal(await find.innerText(), "Find records for Maria");
    assert.equal(await find.isDisabled(), true);
    await page.locator("#find-year").pressSequentially("19x2a3 45");
    assert.equal(await page.locator("#find-year").inputValue(), "1923");
    await page.locator("#find-town").fill("Napoli");
    await find.click();
    await paneOf(page, "research").waitFor({ state: "visible" });

    const sent = shell.calls.map((c) => (c.cmd === "ovix_run" ? c.args.req.cmd : c.cmd));
    const staged = sent.indexOf("ovix_stage_text_note");
    assert.deepEqual(sent.slice(staged, staged + 2), ["ovix_stage_text_note", "intake.add"]);
    assert.deepEqual(shell.callsOf("ovix_stage_text_note")[0].args, {
      text: "Subject: Maria  Rossi\nBirth: 1923\nPlace: Napoli",
      filename: "what-i-know.txt",
    });
    assert.deepEqual(shell.requestsOf("intake.add"), [
      { cmd: "intake.add", projectId: "fam", args: { paths: ["/tmp/ovix-note-1-what-i-know.txt"] } },
    ]);
    assert.equal(await session(page, "ovix.findGeneration"), "2"); // the save and the request
    // Find took the request: it built its links once, after the note was in.
    await page.waitForFunction(() => sessionStorage.getItem("ovix.autoFindOnce") === null);
    await until(() => shell.requestsOf("find.plan").length > 0, 'a "find.plan" request');
    await settled(page, shell);
    const afterSave = shell.calls.map((c) => (c.cmd === "ovix_run" ? c.args.req.cmd : c.cmd));
    assert.ok(afterSave.indexOf("find.plan") > afterSave.indexOf("intake.add"), afterSave.join(", "));
    assert.deepEqual(shell.requestsOf("find.plan").map((r) => r.projectId), ["fam"]);
    assert.equal(await lineOf(page, "home", "status").textContent(), "Saved Maria  Rossi — opening Find with search links…");
    assert.equal(await page.locator('[data-ovix-current="research"]').count(), 1);
    await page.close();
  });

  it("Return in any of its fields finds as the button does: not while the button is off, once while it works", async () => {
    const shell = new ScriptedShell();
    shell.engine["intake.read"] = () => engineFail("no notes yet");
    const staging = held();
    shell.commands.ovix_stage_text_note = () => staging.answer;
    shell.engine["intake.add"] = () => engineOk({ added: 1 });
    const { page } = await harness.open(shell, { project: "fam" });
    const find = home(page).locator("[data-ovix-who-find]");
    await page.waitForFunction(() => document.querySelector("[data-ovix-who-find]")?.title === "");

    // A name alone: the button is off, and so is Return.
    await page.locator("#find-name").fill("Maria Rossi");
    await page.locator("#find-name").press("Enter");
    await settled(page, shell);
    assert.equal(await find.isDisabled(), true);
    assert.equal(shell.callsOf("ovix_stage_text_note").length, 0);
    assert.equal(await lineOf(page, "home", "error").count(), 0);

    // With a town, Return in the (empty) year field saves the note.
    await page.locator("#find-town").fill("Napoli");
    await page.locator("#find-year").press("Enter");
    await until(() => shell.callsOf("ovix_stage_text_note").length === 1, "the note staged");
    assert.deepEqual(shell.callsOf("ovix_stage_text_note")[0].args, { text: "Subject: Maria Rossi\nPlace: Napoli", filename: "what-i-know.txt" });
    // While it works the button says so once: its busy label, no live region of its own inside.
    await find.filter({ hasText: "Working…" }).waitFor();
    assert.equal(await find.getAttribute("aria-busy"), "true");
    assert.equal(await find.ariaSnapshot(), '- button "Working…" [disabled]');
    assert.equal(await page.locator('button [role="status"], button[aria-busy="true"] [aria-live]').count(), 0);
    await page.locator("#find-town").press("Enter");
    await settled(page, shell);
    assert.equal(shell.callsOf("ovix_stage_text_note").length, 1);

    staging.release("/tmp/ovix-note-1-what-i-know.txt");
    await paneOf(page, "research").waitFor({ state: "visible" });
    assert.equal(await lineOf(page, "home", "status").textContent(), "Saved Maria Rossi — opening Find with search links…");
    assert.equal(shell.requestsOf("intake.add").length, 1);
    await page.close();
  });

  it("a note that is not find-ready is refused before anything is staged", async () => {
    const shell = new ScriptedShell();
    shell.engine["intake.read"] = () => engineOk({});
    const { page } = await harness.open(shell, { project: "fam" });
    await page.waitForFunction(() => document.querySelector("[data-ovix-who-find]")?.title === "");
    await page.locator("#find-name").fill("Maria Rossi");
    await page.locator("#find-year").fill("192");
    await home(page).locator("[data-ovix-who-find]").click();
    await lineReads(page, "error", "Add a name plus a town or birth year (use the labeled fields — not a blank template).");
    assert.equal(shell.callsOf("ovix_stage_text_note").length, 0);
    assert.equal(await page.locator('[data-ovix-current="home"]').count(), 1);
    await page.close();
  });

  it("the project's last note comes back; a late note of the previous project and a typed field win over it", async () => {
    const shell = new ScriptedShell();
    shell.engine["project.list"] = projectsListed("alpha", "beta");
    const alphaNote = held();
    const betaNote = held();
    shell.engine["intake.read"] = (req) => (req.projectId === "alpha" ? alphaNote.handler() : betaNote.handler());
    const { page } = await harness.open(shell, { project: "alpha" });
    assert.equal(await home(page).locator("[data-ovix-who-find]").getAttribute("title"), "Checking this project…");
    assert.equal(await descriptionOf(home(page).locator("[data-ovix-who-find]")), "Checking this project…");
    // alpha's load is under way when the user moves to beta.
    await until(() => shell.requestsOf("intake.read").length > 0, "alpha's note read");
    await home(page).locator('[data-ovix-open-project="beta"]').click();
    // beta's load waits for alpha's, still out (the engine runs one at a time): alpha's answers late.
    await page.locator('[data-ovix-project="beta"]').waitFor();
    alphaNote.release(engineOk({ text: "Subject: Alpha Person\nBirth: 1900\n" }));
    await until(() => shell.requestsOf("intake.read").length >= 2, "beta's note read");
    betaNote.release(engineOk({ raw: JSON.stringify({ text: "Subject: Giuseppe Bianchi\nBirth: born 1901 in Bari\nPlace: Bari\nNotes: One generation back: Anna; emigrated 1920\n", filename: "what-i-know.txt" }) }));
    await home(page).locator("[data-ovix-who-reloaded]").waitFor();
    assert.equal(await page.locator("#find-name").inputValue(), "Giuseppe Bianchi");
    assert.equal(await page.locator("#find-year").inputValue(), "1901");
    assert.equal(await page.locator("#find-town").inputValue(), "Bari");
    assert.equal(await page.locator("#find-extra").inputValue(), "emigrated 1920");
    assert.equal(await home(page).locator("[data-ovix-who-extras]").getAttribute("open"), "");
    assert.equal(await home(page).locator("[data-ovix-who-next]").innerText(), "Next: on Find, click the first Open link.");
    assert.deepEqual(shell.requestsOf("intake.read").map((r) => r.projectId), ["alpha", "beta"]);

    // Back to alpha: typing before its note answers keeps what was typed.
    const again = held();
    shell.engine["intake.read"] = () => again.handler();
    await home(page).locator('[data-ovix-open-project="alpha"]').click();
    await until(() => shell.requestsOf("intake.read").length >= 3, "alpha's second note read");
    await page.locator("#find-name").fill("Typed Name");
    again.release(engineOk({ text: "Subject: Alpha Person\n" }));
    await page.waitForFunction(() => document.querySelector("[data-ovix-who-find]")?.title === "");
    assert.equal(await page.locator("#find-name").inputValue(), "Typed Name");
    assert.equal(await home(page).locator("[data-ovix-who-reloaded]").count(), 0);
    await page.close();
  });

  it("the practice example fills the fields and says it is one", async () => {
    const shell = new ScriptedShell();
    shell.engine["intake.read"] = () => engineOk({});
    const { page } = await harness.open(shell, { project: "fam" });
    await button(page, "Try a practice example").click();
    assert.equal(await page.locator("#find-name").inputValue(), "Francesco Capra");
    assert.equal(await page.locator("#find-year").inputValue(), "1897");
    assert.equal(await page.locator("#find-town").inputValue(), "");
    assert.match(await page.locator("#find-extra").inputValue(), /^Known as: Frank Capra\n/);
    assert.equal(await home(page).locator("[data-ovix-practice-hint]").count(), 1);
    await page.close();
  });
});

describe("Home: the engine banner and the support report", () => {
  it("a missing engine: the Linux banner, creating and importing held back, Check again", async () => {
    const shell = new ScriptedShell();
    const statuses = [MISSING, READY];
    shell.commands.ovix_engine_status = () => statuses.shift() ?? READY;
    const { page } = await harness.open(shell);
    const banner = home(page).locator("[data-ovix-engine-banner]");
    await banner.waitFor();
    assert.equal(await banner.getAttribute("data-ovix-engine-banner"), "linux");
    assert.equal(await banner.getAttribute("role"), "alert");
    assert.deepEqual(
      await linesOf(banner),
      [
        "Something’s missing from this install",
        "Ovix can’t start Documents, Find, or Approve until this install is fixed. Prefer the invite-only desktop package from Support, or reinstall from the Linux page.",
        "Ask for the desktop package on the Support page, or reinstall from Linux downloads.",
        "On Ubuntu, if the window won’t open at all, install WebKit: sudo apt install libwebkit2gtk-4.1-0",
        `Details: ${MISSING.error}`,
        "Check again",
        "Copy report for support",
      ],
    );
    assert.deepEqual(
      await banner.locator("a").evaluateAll((links) => links.map((a) => [a.textContent, a.href, a.target])),
      [
        ["Support page", "https://ovix.app/support/", "_blank"],
        ["Linux downloads", "https://ovix.app/kit/v0.1.0/linux/", "_blank"],
      ],
    );
    await home(page).getByText("New family project").click();
    for (const name of ["Start with my-family", "Create project", "Import GEDCOM…"]) {
      assert.equal(await button(page, name).isDisabled(), true, name);
    }
    await button(page, "Check again").click();
    await banner.waitFor({ state: "detached" });
    assert.equal(shell.callsOf("ovix_engine_status").length, 2);
    assert.equal(await button(page, "Start with my-family").isEnabled(), true);
    await page.close();
  });

  it("with a project and no engine, Find waits for the engine", async () => {
    const shell = new ScriptedShell();
    shell.commands.ovix_engine_status = () => MISSING;
    shell.engine["intake.read"] = () => engineOk({});
    const { page } = await harness.open(shell, { project: "fam" });
    await home(page).getByText("Find is paused until the engine install above is fixed.").waitFor();
    await page.locator("#find-name").fill("Maria Rossi");
    await page.locator("#find-town").fill("Napoli");
    const find = home(page).locator("[data-ovix-who-find]");
    assert.equal(await find.isDisabled(), true);
    assert.equal(await find.getAttribute("title"), "Engine not ready — see the banner above");
    assert.equal(await descriptionOf(find), "Engine not ready — see the banner above");
    await page.close();
  });

  it("Copy report for support without an engine copies the page's own block", async () => {
    const shell = new ScriptedShell();
    shell.commands.ovix_engine_status = () => MISSING;
    const { page } = await harness.open(shell);
    await harness.context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: harness.server.url });
    await home(page).locator("[data-ovix-engine-banner]").waitFor();
    await home(page).locator("[data-ovix-engine-banner]").getByRole("button", { name: "Copy report for support" }).click();
    await lineReads(page, "status", "Support report copied — paste it into a message to Ovix support at ovix.app/support/ (no certificates).");
    const report = await page.evaluate(() => navigator.clipboard.readText());
    const agent = await page.evaluate(() => navigator.userAgent);
    assert.match(report, /^# Ovix support pack \(client-only\)\n\n- schema_version: 1\n- generated_utc: \d{4}-\d\d-\d\dT[\d:.]+Z\n- kit_version: 0\.1\.14\n- kit_build: 24\n/);
    assert.ok(report.includes(`\n- engine_ok: false\n- via: (missing)\n- engine_error: ${MISSING.error}\n- user_agent: ${agent}\n`), report);
    assert.ok(report.endsWith("\n_Generated locally. Ovix never sends this automatically._\n"), report);
    assert.equal(shell.requestsOf("support.pack").length, 0);
    assert.equal(await home(page).locator("[data-ovix-support-fallback]").count(), 0);
    await page.close();
  });

  it("a usable engine writes the report; a refused clipboard shows it to copy by hand", async () => {
    const shell = new ScriptedShell();
    shell.commands.ovix_engine_status = () => READY;
    shell.engine["support.pack"] = () => engineOk({ raw: "# Ovix support pack\n- engine_ok: true\n" });
    const { page } = await harness.open(shell);
    await page.evaluate(() => {
      const denied = () => Promise.reject(new DOMException("denied", "NotAllowedError"));
      navigator.clipboard.write = denied;
      navigator.clipboard.writeText = denied;
    });
    await lineReads(page, "status", "No family projects yet — create one below");
    await home(page).getByText("Advanced — updates & support").click();
    await button(page, "Copy report for support").click();
    await lineReads(page, "status", "Clipboard blocked — select the report below and copy it manually.");
    assert.deepEqual(shell.requestsOf("support.pack"), [{ cmd: "support.pack", args: { via: "PATH", engineOk: true } }]);
    const box = page.locator("#support-report");
    assert.equal(await box.inputValue(), "# Ovix support pack\n- engine_ok: true\n");
    assert.equal(await box.getAttribute("readonly"), "");
    assert.equal(await box.getAttribute("rows"), "12");
    await box.focus();
    assert.equal(await box.evaluate((el) => el.selectionEnd - el.selectionStart), "# Ovix support pack\n- engine_ok: true\n".length);
    assert.equal(await home(page).getByText("Support report (select all → copy)").count(), 1);

    shell.engine["support.pack"] = () => engineFail("");
    await button(page, "Copy report for support").click();
    await lineReads(page, "error", "Could not build support pack");
    shell.engine["support.pack"] = () => engineOk("");
    await button(page, "Copy report for support").click();
    await lineReads(page, "error", "Support pack was empty — try again or run: ovix support pack");
    await page.close();
  });
});

describe("Home: the update check against the product's site", () => {
  let kit;
  let kitHarness;
  const seen = [];
  let answer = { status: 404, body: "not here" };
  before(async () => {
    kit = createServer((req, res) => {
      seen.push({ path: req.url, accept: req.headers.accept });
      const body = typeof answer.body === "string" ? answer.body : JSON.stringify(answer.body);
      res.writeHead(answer.status, { "Content-Type": "application/json", "Access-Control-Allow-Origin": "*" }).end(body);
    });
    await new Promise((resolve) => kit.listen(0, "127.0.0.1", resolve));
    kitHarness = await startHarness(PAGES_DIST, { kitServer: `http://127.0.0.1:${kit.address().port}` });
  });
  after(async () => {
    await kitHarness?.close();
    await new Promise((resolve) => kit?.close(resolve));
  });

  it("the quiet check says nothing; Check for updates reports, and a newer build shows the banner", async () => {
    const shell = new ScriptedShell();
    const { page, problems } = await kitHarness.open(shell, { path: "/home/" });
    await lineReads(page, "status", "No family projects yet — create one below");
    await until(() => seen.length > 0, "the update check's request");
    assert.deepEqual(seen, [{ path: "/kit/latest.json", accept: "application/json" }]);
    assert.equal(await lineOf(page, "home", "error").count(), 0);
    const kitLine = home(page).locator("[data-ovix-kit-line]");
    assert.equal(await kitLine.innerText(), "Kit v0.1.14 (build 24)");

    await button(page, "Check for updates").click();
    await lineReads(page, "error", "Could not reach update server (404)");

    answer = { status: 200, body: { version: "0.1.14", build: "24" } };
    await button(page, "Check for updates").click();
    await lineReads(page, "status", "You’re on the latest kit (v0.1.14).");
    assert.equal(await kitLine.innerText(), "Kit v0.1.14 (build 24) · up to date");
    assert.equal(await home(page).locator("[data-ovix-update-banner]").count(), 0);

    answer = {
      status: 200,
      body: {
        version: "0.1.14",
        build: 25,
        downloads: { linux: "https://ovix.app/kit/v0.1.15/linux/", windows: "https://ovix.app/kit/v0.1.15/windows/", macos: "http://ovix.app/mac" },
      },
    };
    await button(page, "Check for updates").click();
    const banner = home(page).locator("[data-ovix-update-banner]");
    await banner.waitFor();
    assert.equal(await banner.getAttribute("role"), "status");
    assert.deepEqual(await linesOf(banner), [
      "Update available — v0.1.14",
      "A newer Ovix kit is ready. Your vault stays on this computer.",
      "Download update",
    ]);
    const link = banner.getByRole("link", { name: "Download update" });
    assert.equal(await link.getAttribute("href"), "https://ovix.app/kit/v0.1.15/linux/");
    assert.equal(await link.getAttribute("target"), "_blank");
    assert.equal(await banner.getByRole("button", { name: "Install update" }).count(), 0);
    assert.equal(await kitLine.innerText(), "Kit v0.1.14 (build 24)");
    await home(page).getByText("Advanced — updates & support").click();
    assert.equal(
      await home(page).locator('[data-ovix-panel="advanced"]').getByRole("link", { name: "Open download page" }).getAttribute("href"),
      "https://ovix.app/kit/v0.1.15/linux/",
    );
    assert.equal(seen.length, 4);
    assert.deepEqual(problems.filter((p) => !p.includes("404")), []);
    await page.close();
  });

  it("stays usable at 800x600 with both banners", async () => {
    answer = { status: 200, body: { version: "0.1.15", build: 25, notes: "Faster Find.", downloads: { linux: "https://ovix.app/kit/v0.1.15/linux/" } } };
    const shell = new ScriptedShell();
    shell.commands.ovix_engine_status = () => MISSING;
    const { page } = await kitHarness.open(shell, { path: "/home/", viewport: { width: 800, height: 600 } });
    await home(page).locator("[data-ovix-update-banner]").waitFor();
    await home(page).locator("[data-ovix-engine-banner]").waitFor();
    await home(page).getByText("Advanced — updates & support").click();
    await home(page).getByText("How Ovix works").click();
    await home(page).getByText("New family project").click();
    const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
    assert.ok(overflow <= 0, `page is ${overflow}px wider than the window`);
    if (process.env.OVIX_SCREENSHOTS) await page.screenshot({ path: `${process.env.OVIX_SCREENSHOTS}/home-800.png`, fullPage: true });
    await page.close();
  });
});
