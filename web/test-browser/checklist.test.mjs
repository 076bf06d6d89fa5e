// The citizenship checklist panel in the Advanced area of the Find screen, in the built page with
// a scripted bridge: the flags of two countries in turn, document status changes, the playbook
// folder, and a project change while an answer is on its way.
import assert from "node:assert/strict";
import { describe } from "node:test";
import { ScriptedShell, engineFail, engineOk, harnessForTests, held as heldAnswer, it, lineOf, openScreen, paneOf, projectsListed } from "./harness.mjs";
import { checklistAnswer } from "./fixtures.mjs";

const harness = harnessForTests();

/** A find plan with one person and the playbook folder of its project. */
const findPlan = (req) =>
  engineOk({
    subject_count: 1,
    paths: { playbook_dir: `/vault/${req.projectId}/playbook-find` },
    subjects: [{ person: { name: "Maria Rossi", surname: "Rossi", place: "Lucca", birth_year: 1901 }, open_urls: [] }],
  });

/** The Find screen of project "fam" (beta listed too), its Advanced area open, idle. */
async function openPanel(shell) {
  shell.engine["project.list"] = projectsListed("fam", "beta");
  shell.engine["find.plan"] ??= findPlan;
  shell.engine["citizenship.status"] ??= () => engineOk({ documents: [] });
  const opened = await harness.open(shell, { project: "fam" });
  const { page } = opened;
  await openScreen(page, "research");
  await paneOf(page, "research").getByText("Advanced — citizenship checklist, document pipeline, handwriting practice").click();
  await page.locator("[data-ovix-checklist]").waitFor();
  await idle(page);
  return opened;
}

/** Waits until the Find screen's busy flag is off (the panel's build button is on again). */
const idle = (page) => page.waitForFunction(() => !document.querySelector("[data-ovix-checklist] button")?.disabled);
const statusIs = (page, line) =>
  page.waitForFunction((want) => document.querySelector('[data-ovix-pane="research"] [data-ovix-line="status"]')?.textContent === want, line);
const ticked = (page) =>
  page.locator("[data-ovix-special] input[type=checkbox]").evaluateAll((boxes) => boxes.filter((b) => b.checked).map((b) => b.name));
const button = (page, name) => page.getByRole("button", { name, exact: true });
const flagKeys = (args) => Object.keys(args).filter((k) => k.startsWith("flag"));

describe("citizenship checklist", () => {
  it("builds with the flags of two countries in turn: the first country's go, the user's own ticks stay", async () => {
    const shell = new ScriptedShell();
    const held = [];
    shell.engine["citizenship.checklist"] = () => {
      const h = heldAnswer();
      held.push(h);
      return h.answer;
    };
    const { page, problems } = await openPanel(shell);
    // The saved checklist is read once in the background (no documents: nothing shown).
    assert.deepEqual(shell.requestsOf("citizenship.status").map((r) => [r.projectId, r.args]), [["fam", {}]]);
    assert.equal(await page.locator("[data-ovix-checklist-result]").count(), 0);

    await page.locator("[data-ovix-special] > summary").click();
    await page.check('input[name="flagFrCnf"]');
    await page.check('input[name="flagSafeHarbor"]');
    await page.selectOption("#citizenship-country", "FR");
    assert.deepEqual(await ticked(page), ["flagSafeHarbor", "flagFrCnf", "flagFrEu1191"]);

    await button(page, "Build citizenship checklist").click();
    // Busy while the engine works: every control of the panel is off, the button spins.
    await page.locator("[data-ovix-checklist] [data-ovix-spinner]").waitFor();
    assert.equal(await page.locator('input[name="flagSafeHarbor"]').isDisabled(), true);
    assert.equal(await page.locator("#citizenship-pathway").isDisabled(), true);
    held[0].release(engineOk(checklistAnswer()));
    await statusIs(
      page,
      "Citizenship checklist · JS_ADMIN_CONSULATE · 1 red flag(s) · linked 1 Find subject(s) · saved to playbook/CITIZENSHIP.md (not legal advice; never auto-files)",
    );

    // Belgium next, places no longer attached.
    await page.selectOption("#citizenship-country", "BE");
    assert.deepEqual(await ticked(page), ["flagSafeHarbor", "flagFrCnf", "flagBeCopieNotExtrait", "flagBeEidWall"]);
    await page.uncheck('input[name="attachPlaces"]');
    await button(page, "Build citizenship checklist").click();
    held[1].release(engineOk(checklistAnswer()));
    await idle(page);

    const [first, second] = shell.requestsOf("citizenship.checklist");
    assert.deepEqual(first.args, { fromFind: true, authCountry: "FR", flagSafeHarbor: true, flagFrCnf: true, flagFrEu1191: true });
    assert.deepEqual(second.args, { authCountry: "BE", flagSafeHarbor: true, flagFrCnf: true, flagBeCopieNotExtrait: true, flagBeEidWall: true });
    assert.deepEqual(flagKeys(second.args), ["flagSafeHarbor", "flagFrCnf", "flagBeCopieNotExtrait", "flagBeEidWall"]);

    // The answer as drawn: filing-grade first, then by id; the engine's words as statuses.
    const rows = await page.locator("[data-ovix-documents] > li").evaluateAll((lis) =>
      lis.map((li) => [li.dataset.ovixDoc, li.querySelector("select").selectedOptions[0].textContent, li.lastElementChild.textContent]),
    );
    assert.deepEqual(rows, [
      ["DOC_IT_BIRTH", "Requested", "Italian birth act · filing-grade · required"],
      ["DOC_NATURALIZATION", "— archived —", "Naturalization record"],
      ["DOC_US_MARRIAGE", "Identified", "US marriage"],
    ]);
    assert.equal(await page.locator("[data-ovix-doc-summary]").textContent(), "Document status · 3 total · Identified 1 · Requested 1");
    assert.match(await paneOf(page, "research").locator("[data-ovix-preview]").textContent(), /"JS_ADMIN_CONSULATE"/);
    assert.deepEqual(problems, []);
    await page.close();
  });

  it("without any tick sends no flag keys, and a refusal clears the result and the preview", async () => {
    const shell = new ScriptedShell();
    const answers = [engineOk(checklistAnswer()), engineFail("invalid authRegime: x", "VALIDATION")];
    shell.engine["citizenship.checklist"] = () => answers.shift();
    const { page, problems } = await openPanel(shell);
    await button(page, "Build citizenship checklist").click();
    await page.locator("[data-ovix-checklist-result]").waitFor();
    await button(page, "Build citizenship checklist").click();
    await lineOf(page, "research", "error").waitFor();
    assert.equal(await lineOf(page, "research", "error").textContent(), "invalid authRegime: x");
    assert.equal(await page.locator("[data-ovix-checklist-result]").count(), 0);
    assert.equal(await paneOf(page, "research").locator("[data-ovix-preview]").count(), 0);
    assert.deepEqual(
      shell.requestsOf("citizenship.checklist").map((r) => r.args),
      [{ fromFind: true }, { fromFind: true }],
    );
    assert.deepEqual(problems, []);
    await page.close();
  });

  it("shows the saved checklist at once and sends each status change with its document and value", async () => {
    const shell = new ScriptedShell();
    // The engine keeps the statuses it is told.
    const saved = checklistAnswer();
    shell.engine["citizenship.status"] = (req) => {
      for (const d of saved.documents) if (d.doc_id === req.args.docId) d.status = req.args.status;
      return engineOk(saved);
    };
    const { page, problems } = await openPanel(shell);
    await page.locator("[data-ovix-checklist-result]").waitFor();

    await page.getByLabel("Status for DOC_IT_BIRTH").selectOption("apostilled");
    await statusIs(page, "Updated DOC_IT_BIRTH → Apostilled");
    assert.equal(await page.getByLabel("Status for DOC_IT_BIRTH").inputValue(), "apostilled");

    // A status that is none of the offered ones: "Identified" is a real change too.
    await page.getByLabel("Status for DOC_NATURALIZATION").selectOption("identified");
    await statusIs(page, "Updated DOC_NATURALIZATION → Identified");
    assert.equal(await page.getByLabel("Status for DOC_NATURALIZATION").inputValue(), "identified");
    assert.equal(await page.locator("[data-ovix-doc-summary]").textContent(), "Document status · 3 total · Identified 2 · Apostilled 1");

    // Loading the saved statuses also gives the Find screen its playbook folder.
    await button(page, "Load saved statuses").click();
    await statusIs(page, "Loaded citizenship checklist · 3 document(s)");
    const cached = await page.evaluate(() => JSON.parse(sessionStorage.getItem("ovix.findPlanCache.v1") ?? "{}").playbookDir);
    assert.equal(cached, "/vault/fam/playbook");

    assert.deepEqual(
      shell.requestsOf("citizenship.status").map((r) => r.args),
      [{}, { docId: "DOC_IT_BIRTH", status: "apostilled" }, { docId: "DOC_NATURALIZATION", status: "identified" }, {}],
    );
    assert.deepEqual(problems, []);
    await page.close();
  });

  it("reveals the playbook folder only when one is known: a Find plan's, then the checklist's", async () => {
    const shell = new ScriptedShell();
    shell.engine["find.plan"] = () => engineOk({ subjects: [] });
    shell.engine["citizenship.checklist"] = () => engineOk(checklistAnswer());
    const revealed = [];
    shell.commands.ovix_reveal_path = ({ path }) => {
      revealed.push(path);
      if (path.endsWith("/playbook")) throw "xdg-open failed: no handler";
      return null;
    };
    const { page, problems } = await openPanel(shell);
    const reveal = button(page, "Reveal playbook folder");
    assert.equal(await reveal.isDisabled(), true);
    await reveal.click({ force: true });
    assert.deepEqual(shell.callsOf("ovix_reveal_path"), []);

    // After a Find plan build, before any checklist.
    shell.engine["find.plan"] = findPlan;
    await button(page, "Build search links").click();
    await idle(page);
    await reveal.click();
    await statusIs(page, "Opened playbook folder in file manager");

    // With a checklist its own folder wins; a failure ends on the error line.
    await button(page, "Build citizenship checklist").click();
    await page.locator("[data-ovix-checklist-result]").waitFor();
    await reveal.click();
    await lineOf(page, "research", "error").waitFor();
    assert.equal(await lineOf(page, "research", "error").textContent(), "xdg-open failed: no handler");
    assert.equal(await lineOf(page, "research", "status").count(), 0);
    assert.deepEqual(revealed, ["/vault/fam/playbook-find", "/vault/fam/playbook"]);
    assert.deepEqual(problems, []);
    await page.close();
  });

  it("starts afresh at a project change: drops a late answer, keeps the attach-places box, reads the saved checklist", async () => {
    const shell = new ScriptedShell();
    const held = heldAnswer();
    shell.engine["citizenship.checklist"] = () => held.answer;
    shell.engine["citizenship.status"] = (req) =>
      engineOk(req.projectId === "beta" ? checklistAnswer({ pathway: { id: "NAT_MARRIAGE" } }) : { documents: [] });
    const { page, problems } = await openPanel(shell);
    await page.selectOption("#citizenship-pathway", "JS_JUDICIAL_1948");
    await page.selectOption("#citizenship-country", "CH");
    await page.uncheck('input[name="attachPlaces"]');
    await button(page, "Build citizenship checklist").click();
    await page.locator("[data-ovix-checklist] [data-ovix-spinner]").waitFor();

    await openScreen(page, "home");
    await page.locator('[data-ovix-open-project="beta"]').click();
    await openScreen(page, "research");
    // The late answer for fam changes nothing. The saved checklist of beta is read in the
    // background once it has come (the engine runs one at a time).
    held.release(engineOk(checklistAnswer()));
    await page.locator("[data-ovix-pathway]").waitFor();
    assert.equal(await page.locator("[data-ovix-pathway]").textContent(), "NAT_MARRIAGE");
    await idle(page);
    assert.equal(await page.locator("[data-ovix-pathway]").textContent(), "NAT_MARRIAGE");
    assert.ok(!(await lineOf(page, "research", "status").textContent()).startsWith("Citizenship checklist"));

    assert.equal(await page.inputValue("#citizenship-pathway"), "");
    assert.equal(await page.inputValue("#citizenship-country"), "");
    assert.deepEqual(await ticked(page), []);
    assert.equal(await page.locator("[data-ovix-special]").evaluate((d) => d.open), false);
    assert.equal(await page.isChecked('input[name="attachPlaces"]'), false);
    assert.deepEqual(
      shell.requestsOf("citizenship.status").map((r) => [r.projectId, r.args]),
      [["fam", {}], ["beta", {}]],
    );
    assert.deepEqual(problems, []);
    await page.close();
  });
});
