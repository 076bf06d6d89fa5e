// The Find screen in the built page with a scripted bridge: search links built and opened
// through the research opener, "Open & check" leading to Documents, the live source search
// behind its question and token, a find followed by the automatic proposal, the automatic build
// when Home asks for one, and answers for a project the user has left.
import assert from "node:assert/strict";
import { describe } from "node:test";
import {
  PAGES_DIST,
  ScriptedShell,
  descriptionOf,
  engineFail,
  engineOk,
  harnessForTests,
  it,
  lineOf,
  openScreen,
  paneOf,
  projectsListed,
  settled,
  until,
} from "./harness.mjs";
import { BROWSE_LINK as BROWSE, FAMILYSEARCH_LINK as FS, planOfTwo as plan } from "./fixtures.mjs";

const harness = harnessForTests();
const pages = harnessForTests(PAGES_DIST);

const research = (page) => paneOf(page, "research");
const status = (page) => lineOf(page, "research", "status");
const error = (page) => lineOf(page, "research", "error");
const button = (page, name) => research(page).getByRole("button", { name, exact: true });

/** A shell with a project "alpha" whose find plan has two people, and a recording opener. */
function shellWithPlan() {
  const shell = new ScriptedShell();
  shell.engine["find.plan"] = () => plan();
  shell.commands.ovix_open_research_url = () => null;
  return shell;
}

async function openFindWithLinks(shell, options = {}) {
  const opened = await harness.open(shell, { project: "alpha", ...options });
  await openScreen(opened.page, "research");
  await status(opened.page).getByText("Ready · 2 people").waitFor();
  return opened;
}

/** Waits until the page has settled (a late second build would have gone out) and no action of Find runs. */
async function buildsSettled(page, shell) {
  await settled(page, shell);
  await research(page).locator("[data-ovix-spinner]").waitFor({ state: "detached" });
}

const assistiveRecord = (page) => page.evaluate(() => sessionStorage.getItem("ovix.assistiveFind.pending.v1"));

describe("search links", () => {
  it("are built for two people on opening Find and open through the research opener", async () => {
    const shell = shellWithPlan();
    const { page, problems } = await openFindWithLinks(shell);
    assert.equal(
      await status(page).innerText(),
      "Ready · 2 people — showing links for Giuseppe Bianchi. Pick someone else above if needed.",
    );
    assert.equal(shell.requestsOf("find.plan").length, 1);
    // The choice names both; the last is chosen, with its next action and its groups of links.
    const choice = research(page).getByLabel("Who are you searching for?");
    assert.deepEqual(await choice.locator("option").allInnerTexts(), ["Maria Rossi · Lucca · 1901", "Giuseppe Bianchi · Bisacquino · 1890"]);
    const next = research(page).locator('[data-ovix-panel="next-action"]');
    await next.getByText("Find the birth act (1888–1892)").waitFor();
    assert.ok((await next.innerText()).includes("FamilySearch & Ancestry: log in in your browser first"));
    assert.equal(await next.getByRole("button", { name: "Open only" }).count(), 2);
    assert.equal(await button(page, "Open Ellis Island passengers").count(), 1);
    assert.equal(await button(page, "Open & check: Nati 1865 · Bisacquino").count(), 1);
    assert.equal(await research(page).getByText("Not https").count(), 0);
    // Named by what it shows, described by the longer wording.
    const rebuild = button(page, "Rebuild links");
    assert.equal(await rebuild.count(), 1);
    assert.equal(await descriptionOf(rebuild), "Rebuild search links");

    await next.getByRole("button", { name: "Open only" }).first().click();
    await status(page).getByText("Opened in your browser").waitFor();
    assert.deepEqual(shell.callsOf("ovix_open_research_url").map((c) => c.args), [{ url: BROWSE }]);
    assert.equal(await assistiveRecord(page), null);

    // Choosing the other person shows only that person's links.
    await choice.selectOption({ label: "Maria Rossi · Lucca · 1901" });
    await button(page, "Open Antenati · browse Lucca").click();
    await research(page).locator('[data-ovix-subject]').getByText("Maria Rossi · Lucca · 1901").waitFor();
    assert.equal(await button(page, "Open Ellis Island passengers").count(), 0);
    assert.deepEqual(problems, []);
    await page.close();
  });

  it("Open & check records the link for Documents and opens Documents", async () => {
    const shell = shellWithPlan();
    const { page } = await openFindWithLinks(shell);
    const before = Date.now();
    await button(page, "Open & check: FamilySearch · Giuseppe Bianchi").click();
    await paneOf(page, "inbox").waitFor({ state: "visible" });
    assert.deepEqual(shell.callsOf("ovix_open_research_url").map((c) => c.args), [{ url: FS }]);
    const record = JSON.parse(await assistiveRecord(page));
    assert.deepEqual({ ...record, at: undefined }, { url: FS, label: "FamilySearch · Giuseppe Bianchi", projectId: "alpha", at: undefined });
    assert.ok(record.at >= before && record.at <= Date.now(), String(record.at));
    assert.equal(await status(page).innerText(), "Opened FamilySearch · Giuseppe Bianchi. On Documents, paste or Read screenshot from that page.");

    // Documents reads its next step from the plan once it is shown.
    await until(() => shell.requestsOf("find.plan").length >= 2, 'a second "find.plan" request');
    assert.equal(shell.requestsOf("find.plan").length, 2);

    // Back on Find the links are still there: no second build.
    await openScreen(page, "research");
    await button(page, "Open & check: FamilySearch · Giuseppe Bianchi").waitFor();
    await settled(page, shell);
    assert.equal(shell.requestsOf("find.plan").length, 2);
    await page.close();
  });

  it("an address the opener refuses shows the advice, writes no record and stays on Find", async () => {
    const shell = shellWithPlan();
    shell.commands.ovix_open_research_url = ({ url }) => {
      throw `url not on the research allow-list: ${url}`;
    };
    const { page } = await openFindWithLinks(shell);
    await button(page, "Open & check: FamilySearch · Giuseppe Bianchi").click();
    await error(page).waitFor();
    assert.equal(
      await error(page).innerText(),
      `url not on the research allow-list: ${FS}\n\nIf this keeps failing, Rebuild links and try the first “browse” Antenati link.`,
    );
    assert.equal(await assistiveRecord(page), null);
    assert.equal(await page.locator("[data-ovix-frame]").getAttribute("data-ovix-current"), "research");
    assert.equal(await button(page, "Open & check: FamilySearch · Giuseppe Bianchi").count(), 1);
    await page.close();
  });

  it("a sample-line answer that is not a list goes to its own panel; the error line stays", async () => {
    const shell = shellWithPlan();
    shell.commands.ovix_open_research_url = () => {
      throw "gio failed: no handler";
    };
    shell.engine["find.checklist"] = () => engineOk({ raw: "usage: ovix extract [-h] {sort,scan}" });
    const { page } = await openFindWithLinks(shell);
    await button(page, "Open Ellis Island passengers").click();
    await error(page).getByText("gio failed: no handler").waitFor();
    await button(page, "Check sample lines").click();
    const panel = research(page).locator('[data-ovix-panel="find-checklist-error"]');
    await panel.getByText("Expected array from find.checklist").waitFor();
    assert.equal(await status(page).innerText(), "Find checklist parse error: Expected array from find.checklist");
    assert.ok((await error(page).innerText()).startsWith("gio failed: no handler"));

    shell.engine["find.checklist"] = () => engineOk([{ id: "r1", text: "Nati 1890 · n. 12", label: "birth_register", action: "transkribus_queue" }]);
    await button(page, "Check sample lines").click();
    await status(page).getByText("Find checklist — 1 candidate row(s).").waitFor();
    assert.equal(await panel.count(), 0);
    const row = research(page).locator('[data-ovix-checklist-row="r1"]');
    assert.ok((await row.innerText()).includes("Type: birth_register"));
    await page.close();
  });

  it("the pipeline tools: match sends the sha lower-cased; the audit headline claims coverage only when the answer does", async () => {
    const shell = shellWithPlan();
    shell.engine["pipeline.match"] = () => engineOk({ candidates: [] });
    shell.engine["truth.audit-exhibits"] = () => engineOk({ claims: 3, uncovered: ["c2"] });
    const { page } = await openFindWithLinks(shell);
    await research(page).getByText("Advanced — citizenship checklist, document pipeline, handwriting practice").click();
    const sha = research(page).getByLabel("Source sha256");
    const match = button(page, "Match only");
    await sha.fill(` ${"AB".repeat(31)}C `);
    assert.equal(await match.isDisabled(), true);
    await sha.fill(` ${"AB".repeat(32)} `);
    await match.click();
    await status(page).getByText("Match candidates (PROVISIONAL — review band only)").waitFor();
    assert.deepEqual(shell.requestsOf("pipeline.match").map((r) => r.args), [{ sha: "ab".repeat(32) }]);

    await button(page, "Audit exhibits").click();
    await status(page).getByText("Exhibit audit").waitFor();
    assert.equal(await status(page).innerText(), "Exhibit audit — see the result below");
    assert.ok((await research(page).locator("[data-ovix-preview]").innerText()).includes('"uncovered"'));

    shell.engine["truth.audit-exhibits"] = () => engineOk({ claims: 3, uncovered: [] });
    await button(page, "Audit exhibits").click();
    await status(page).getByText("Exhibit audit — all claims covered").waitFor();
    assert.equal(shell.requestsOf("truth.audit-exhibits").length, 2);
    await page.close();
  });

  it("long collection names wrap in their buttons at 800 px: the page never scrolls sideways", async () => {
    const shell = shellWithPlan();
    const name = "Italia, Catanzaro, Stato Civile (Archivio di Stato), 1809-1942, Sellia Marina, Nati Matrimoni Morti Cittadinanze";
    const link = (n, ladder) => ({ label: `${name} · ${n}`, url: `https://antenati.cultura.gov.it/?n=${n}`, ladder });
    shell.engine["find.plan"] = () =>
      engineOk({
        subjects: [
          {
            person: { name: "Giuseppe Rossi", surname: "Rossi", place: "Sellia Marina", birth_year: 1895 },
            open_urls: [link(1, "browse"), link(2), link(3, "stato_civile_climb"), link(4, "stato_civile_year")],
            next_action: { title: "Find the birth act", open_link_labels: [`${name} · 1`] },
          },
        ],
      });
    const { page } = await harness.open(shell, { project: "alpha", viewport: { width: 800, height: 600 } });
    await openScreen(page, "research");
    await status(page).getByText("Ready — click the first Open link").waitFor();
    await research(page).getByText("Year-filtered Antenati (often empty after ~1865)").click();
    const year = button(page, `Open ${name} · 4`);
    await year.waitFor();
    for (const shown of [button(page, `Open & check: ${name} · 1`), button(page, `Open ${name} · 2`), button(page, `Open & check: ${name} · 3`), year]) {
      const box = await shown.boundingBox();
      assert.ok(box.x + box.width <= 800, `${await shown.innerText()} ends at ${box.x + box.width}`);
    }
    const overflow = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
    assert.ok(overflow <= 0, `the page is ${overflow}px wider than the window`);
    await page.close();
  });

  it("a plan with nobody real says so and offers Documents", async () => {
    const shell = new ScriptedShell();
    shell.engine["find.plan"] = () => engineOk({ subjects: [{ person: { name: "Unknown" } }] });
    const { page } = await harness.open(shell, { project: "alpha" });
    await openScreen(page, "research");
    await error(page).getByText("I couldn't tell who to search for.").waitFor();
    await button(page, "Open Documents →").click();
    await paneOf(page, "inbox").waitFor({ state: "visible" });
    await page.close();
  });
});

async function openPracticeTools(page) {
  await research(page).getByText("Advanced — citizenship checklist, document pipeline, handwriting practice").click();
  await research(page).getByText("Practice & advanced tools").click();
  await button(page, "Practice this source (not real)").waitFor();
}

/** Answers for the automatic proposal after a find: two attached packets and one without a person. */
function scriptAutoPropose(shell) {
  shell.engine["truth.packets"] = () =>
    engineOk([
      { packet_id: "ep_1", person_refs: ["@I1@"] },
      { packet_id: "ep_2", person_refs: ["@I2@"] },
      { packet_id: "ep_3", person_refs: ["@HINT4@"] },
    ]);
  const proposed = [];
  shell.engine["truth.propose"] = (req) => {
    proposed.push(req.args.packetId);
    return engineOk({ proposal_id: `prop_${req.args.packetId}` });
  };
  shell.engine["truth.review"] = (req) =>
    engineOk(req.args.all ? [] : proposed.map((p) => ({ proposal_id: `prop_${p}`, evidence_packet_id: p })));
}

describe("finds", () => {
  it("a live source search asks first: No sends nothing, Yes fetches one token right before the search", async () => {
    const shell = shellWithPlan();
    let answer = "No";
    shell.commands["plugin:dialog|message"] = () => answer;
    shell.commands.ovix_issue_confirm_token = () => "tok-live";
    shell.engine["portal.run"] = () => engineOk({ packet_id: "ep_1", mode: "live" });
    scriptAutoPropose(shell);
    const { page } = await openFindWithLinks(shell);
    await openPracticeTools(page);

    const live = button(page, "Search Italian archives (Antenati) for real…");
    const before = shell.calls.length;
    await live.click();
    await research(page).locator('[data-ovix-panel="one-source"]').waitFor();
    await settled(page, shell);
    assert.deepEqual(shell.calls.slice(before).map((c) => c.cmd), ["plugin:dialog|message"]);
    assert.equal(
      shell.calls[before].args.message,
      "This will search Italian archives (Antenati) for real (not the practice sample).\n\nResults still need your Approve before they enter the tree.\n\nContinue?",
    );

    answer = "Yes";
    const yesFrom = shell.calls.length;
    await live.click();
    await status(page).getByText("Real search · Italian archives (Antenati) · find ep_1").waitFor();
    const cmds = shell.calls.slice(yesFrom).map((c) => (c.cmd === "ovix_run" ? c.args.req.cmd : c.cmd));
    assert.deepEqual(cmds.slice(0, 3), ["plugin:dialog|message", "ovix_issue_confirm_token", "portal.run"]);
    assert.equal(cmds.filter((c) => c === "ovix_issue_confirm_token").length, 1);
    assert.deepEqual(shell.requestsOf("portal.run").map((r) => r.args), [{ portal: "antenati", mode: "live", confirmToken: "tok-live" }]);
    await page.close();
  });

  it("FamilySearch without a task and Ancestry are refused before any question", async () => {
    const shell = shellWithPlan();
    shell.commands["plugin:dialog|message"] = () => "Yes";
    const { page } = await openFindWithLinks(shell);
    await openPracticeTools(page);
    const source = research(page).getByLabel("Source", { exact: true });

    await source.selectOption("fs");
    await button(page, "Search FamilySearch for real…").click();
    await error(page).getByText("FamilySearch needs a task file — click “Make checklist” first, or pick a task…").waitFor();
    await button(page, "Practice this source (not real)").click();
    await error(page).getByText("FamilySearch needs a task file").waitFor();
    // With a task the practice search goes out, with the trimmed path.
    shell.engine["portal.run"] = () => engineOk({ mode: "cassette" });
    scriptAutoPropose(shell);
    await research(page).getByLabel("FamilySearch task file").fill("  /v/alpha/tasks/f1.json ");
    await button(page, "Practice this source (not real)").click();
    await status(page).getByText("Practice search · FamilySearch").waitFor();
    assert.deepEqual(shell.requestsOf("portal.run").map((r) => r.args), [{ portal: "fs", mode: "cassette", task: "/v/alpha/tasks/f1.json" }]);

    await source.selectOption("ancestry");
    const live = button(page, "Search Ancestry for real…");
    assert.equal(await live.isDisabled(), true);
    assert.equal(await live.getAttribute("title"), "Ancestry is practice-mode only");
    assert.equal(await descriptionOf(live), "Ancestry is practice-mode only");
    assert.deepEqual(shell.callsOf("plugin:dialog|message"), []);
    assert.deepEqual(shell.callsOf("ovix_issue_confirm_token"), []);
    await page.close();
  });

  it("a practice run's finds become proposals at once, and the status counts them", async () => {
    const shell = shellWithPlan();
    shell.engine["playbook.run"] = () => engineOk({ raw: "cassette run: 3 evidence packets\nep_1 → antenati\nep_2 → fs\nep_3 → fs" });
    scriptAutoPropose(shell);
    const { page } = await openFindWithLinks(shell);
    await openPracticeTools(page);
    await research(page).getByLabel("Limit to (optional)").fill(" antenati ");
    await button(page, "Run practice records (not real)").click();
    await status(page).getByText("sent 2 new find(s)").waitFor();
    assert.equal(
      await status(page).innerText(),
      "Practice run finished · 3 made-up find(s) saved. These are sample records shipped with Ovix, not real archive results, and they never change your tree" +
        " · sent 2 new find(s) to Approve · 1 find(s) are waiting for you to say who they are about · 2 suggestion(s) ready on Approve",
    );
    assert.deepEqual(shell.requestsOf("playbook.run").map((r) => r.args), [{ portals: "cassette", only: "antenati" }]);
    assert.deepEqual(shell.requestsOf("truth.propose").map((r) => r.args), [{ packetId: "ep_1" }, { packetId: "ep_2" }]);
    assert.equal(await research(page).locator("[data-ovix-preview]").innerText(), "cassette run: 3 evidence packets\nep_1 → antenati\nep_2 → fs\nep_3 → fs");
    await button(page, "Review finds on Approve →").click();
    await paneOf(page, "approve").waitFor({ state: "visible" });
    await page.close();
  });
});

describe("project changes", () => {
  it("a build answer for a project the user has left changes nothing", async () => {
    const shell = shellWithPlan();
    shell.engine["project.list"] = projectsListed("alpha", "beta");
    let releaseAlpha;
    shell.engine["find.plan"] = (req) =>
      req.projectId === "alpha" ? new Promise((resolve) => (releaseAlpha = () => resolve(plan("Alfonso Alfa")))) : plan("Bruno Beta");
    const { page, problems } = await harness.open(shell, { project: "alpha" });
    await openScreen(page, "research");
    await research(page).locator("[data-ovix-spinner]").first().waitFor();

    await openScreen(page, "home");
    await page.locator('[data-ovix-open-project="beta"]').click();
    await openScreen(page, "research");
    await status(page).getByText("showing links for Bruno Beta").waitFor();
    releaseAlpha();
    await settled(page, shell);
    assert.equal(await research(page).locator("[data-ovix-subject]").innerText(), "Bruno Beta · Bisacquino · 1890");
    assert.equal(await research(page).getByText("Alfonso Alfa").count(), 0);
    assert.ok((await status(page).innerText()).includes("Bruno Beta"));
    // Nothing is left busy by the dropped answer.
    assert.equal(await research(page).locator("[data-ovix-spinner]").count(), 0);
    assert.equal(await button(page, "Rebuild links").isDisabled(), false);
    assert.deepEqual(problems, []);
    await page.close();
  });

  it("the duplicate notice of one project is gone in the next", async () => {
    const shell = shellWithPlan();
    shell.engine["project.list"] = projectsListed("alpha", "beta");
    shell.engine["truth.propose-person"] = () => engineFail("[ALREADY_PENDING] Giuseppe Bianchi is already waiting in Approve (prop_12).");
    const { page } = await openFindWithLinks(shell);
    await button(page, "Add Giuseppe to tree (Approve once)").click();
    const notice = research(page).locator("[data-ovix-duplicate]");
    await notice.getByText("Already waiting in Approve", { exact: true }).waitFor();
    assert.deepEqual(shell.requestsOf("truth.propose-person").map((r) => r.args), [{ name: "Giuseppe Bianchi", place: "Bisacquino", birthYear: "1890" }]);
    assert.equal(await button(page, "Add Giuseppe to tree (Approve once)").isDisabled(), true);

    await openScreen(page, "home");
    await page.locator('[data-ovix-open-project="beta"]').click();
    await openScreen(page, "research");
    await status(page).getByText("Ready · 2 people").waitFor();
    assert.equal(await notice.count(), 0);
    assert.equal(await button(page, "Add Giuseppe to tree (Approve once)").isDisabled(), false);
    await page.close();
  });
});

describe("automatic builds", () => {
  it("a request from Home builds once, whether Find is new, hidden, or for another project", async () => {
    const shell = shellWithPlan();
    shell.engine["project.list"] = projectsListed("alpha", "beta");
    const { page, problems } = await pages.open(shell, { path: "/find/", project: "alpha" });
    const builds = () => shell.requestsOf("find.plan").map((r) => r.projectId);

    // Find not mounted yet: its first opening and the request are one build.
    await page.locator('[data-probe="find-records"]').click();
    await status(page).getByText("Ready · 2 people").waitFor();
    await buildsSettled(page, shell);
    assert.deepEqual(builds(), ["alpha"]);

    // Opened again from the bar with fresh links: no build.
    await openScreen(page, "home");
    await openScreen(page, "research");
    await buildsSettled(page, shell);
    assert.deepEqual(builds(), ["alpha"]);

    // Find mounted and hidden: the window event and the opening are one build.
    await openScreen(page, "home");
    await page.locator('[data-probe="find-records"]').click();
    await paneOf(page, "research").waitFor({ state: "visible" });
    await buildsSettled(page, shell);
    assert.deepEqual(builds(), ["alpha", "alpha"]);

    // For another project: one build, for that project only.
    await openScreen(page, "home");
    await page.locator('[data-probe="find-beta"]').click();
    await page.locator('[data-ovix-project="beta"]').waitFor();
    await status(page).getByText("Ready · 2 people").waitFor();
    await buildsSettled(page, shell);
    assert.deepEqual(builds(), ["alpha", "alpha", "beta"]);
    assert.deepEqual(problems, []);
    await page.close();
  });
});

describe("the handwriting person", () => {
  const PEOPLE = 100_000;
  const family = (count) => Array.from({ length: count }, (_, i) => ({ name: `Giuseppe${i + 1} Rossi`, xref: `@I${i + 1}@` }));
  const picker = (page) => research(page).getByRole("combobox", { name: "Who is this record about?" });
  const options = (page) => research(page).locator('[data-ovix-panel="handwriting"]').locator('[role="option"], option');
  const drawnElements = (page) => research(page).evaluate((pane) => pane.querySelectorAll("*").length);

  async function openHandwriting(shell, people) {
    shell.engine["citizenship.status"] = () => engineOk({ documents: [] });
    const opened = await harness.open(shell, { project: "alpha", status: { hasPeople: people.length > 0, indiCount: people.length, people } });
    await openScreen(opened.page, "research");
    await status(opened.page).getByText("Ready · 2 people").waitFor();
    await research(opened.page).getByText("Advanced — citizenship checklist, document pipeline, handwriting practice").click();
    return opened;
  }

  it("with 100,000 people the screen draws what it draws with three, a search finds one and the draft names them", async () => {
    const small = await openHandwriting(shellWithPlan(), family(3));
    const withThree = await drawnElements(small.page);
    await small.page.close();

    const shell = shellWithPlan();
    shell.engine["htr.submit"] = () => engineOk({ job_id: "job_1", packet_id: "ep_9", mode: "mock" });
    scriptAutoPropose(shell);
    const { page, problems } = await openHandwriting(shell, family(PEOPLE));
    // Closed, the picker draws no entry per person; typing in another field draws nothing more.
    assert.equal(await drawnElements(page), withThree);
    await research(page).getByLabel("Photo or scan").pressSequentially("/scans/act.png");
    assert.equal(await drawnElements(page), withThree);
    assert.equal(await options(page).count(), 0);

    // Opened, a screenful of the 100,001 entries (the empty choice first) is drawn.
    await picker(page).click();
    await research(page).getByRole("option", { name: "Choose a person…" }).waitFor();
    assert.equal(await research(page).locator('[role="status"]').filter({ hasText: "100,000 people" }).count(), 1);
    const drawn = await options(page).count();
    assert.ok(drawn > 5 && drawn <= 30, `${drawn} entries drawn`);
    assert.equal(await options(page).first().getAttribute("aria-setsize"), String(PEOPLE + 1));

    // A search narrows the list as it is typed; Enter takes the match.
    await picker(page).pressSequentially("giuseppe77777");
    await research(page).locator('[role="status"]').getByText("1 of 100,000 people match").waitFor();
    assert.deepEqual(await options(page).allInnerTexts(), ["Giuseppe77777 Rossi (@I77777@)"]);
    await page.keyboard.press("Enter");
    assert.equal(await picker(page).inputValue(), "Giuseppe77777 Rossi (@I77777@)");
    assert.equal(await picker(page).getAttribute("aria-expanded"), "false");

    await button(page, "Run practice draft").click();
    await status(page).getByText("Practice handwriting draft ready (ep_9) — not real OCR").waitFor();
    assert.deepEqual(shell.requestsOf("htr.submit").map((r) => r.args), [{ image: "/scans/act.png", person: "@I77777@" }]);

    // Opened again on the chosen person; with the search typed and taken back, the list is back at
    // its top, and a click on the empty choice chooses nobody.
    await picker(page).click();
    await research(page).getByRole("option", { name: "Giuseppe77777 Rossi (@I77777@)", selected: true }).waitFor();
    await picker(page).pressSequentially("x");
    await picker(page).press("Backspace");
    await research(page).getByRole("option", { name: "Choose a person…" }).click();
    assert.equal(await picker(page).inputValue(), "");
    assert.equal(await button(page, "Run practice draft").isDisabled(), true);
    assert.deepEqual(problems, []);
    await page.close();
  });

  it("with nobody in the tree the picker is off and says why", async () => {
    const { page } = await openHandwriting(shellWithPlan(), []);
    assert.equal(await picker(page).isDisabled(), true);
    await research(page).getByText("Your tree has nobody in it yet, so a reading would have nowhere to go.", { exact: false }).waitFor();
    await research(page).getByLabel("Photo or scan").fill("/scans/act.png");
    assert.equal(await button(page, "Run practice draft").isDisabled(), true);
    await page.close();
  });
});
