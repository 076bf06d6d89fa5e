// Long engine runs, with answers held back by the test: what a screen says while its own run
// waits behind another one and while it runs, a user action posted before the background reads
// the page still holds, lists kept while other runs go, and links that need no engine.
import assert from "node:assert/strict";
import { describe } from "node:test";
import { ScriptedShell, commandsInOrder, engineOk, harnessForTests, it, openScreen, paneOf, projectsListed, settled, until } from "./harness.mjs";
import { SITE_FOLDER as FOLDER, answerPreviews } from "./fixtures.mjs";

const harness = harnessForTests();

// A run waiting behind another says what it waits for, in the page's words for the command ahead.
const WAITING_FOR_NOTE = "Waiting for your saved note or a document to be read…";
const WAITING_FOR_BUILD = "Waiting for your private tree to be built…";
const PEOPLE = { hasPeople: true, indiCount: 3, people: [{ name: "Maria Rossi", xref: "@I1@" }] };
const PROPOSAL = { proposal_id: "prop_rec", xref: "@I1@", fact: { tag: "DEAT", date: "1980" } };
const LINK = "https://antenati.cultura.gov.it/?localita=Lucca";

/** The engine answers of `cmd` are held: each call waits until the test releases it. */
function hold(shell, cmd) {
  const held = [];
  shell.engine[cmd] = () => new Promise((resolve) => held.push(resolve));
  return held;
}

function familyShell() {
  const shell = new ScriptedShell();
  shell.engine["project.list"] = projectsListed("fam");
  shell.engine["intake.read"] = () => engineOk({});
  shell.engine["truth.review"] = () => engineOk([PROPOSAL]);
  shell.engine["share.build"] = () => engineOk({ path: FOLDER });
  shell.engine["citizenship.status"] = () => engineOk({ documents: [] });
  shell.engine["find.plan"] = () =>
    engineOk({
      subject_count: 1,
      paths: { playbook_dir: "/vault/fam/playbook" },
      subjects: [
        {
          person: { name: "Maria Rossi", surname: "Rossi", place: "Lucca", birth_year: 1901 },
          open_urls: [{ label: "Antenati · browse Lucca", url: LINK, ladder: "browse" }],
        },
      ],
    });
  answerPreviews(shell);
  shell.commands.ovix_open_research_url = () => null;
  return shell;
}

const statusIs = (page, screen, want) =>
  page.waitForFunction(
    ([pane, text]) => document.querySelector(`[data-ovix-pane="${pane}"] [data-ovix-line="status"]`)?.textContent === text,
    [screen, want],
  );

describe("long work", () => {
  it("a tree build goes before the background reads still held, says it waits, then that it builds", async () => {
    const shell = familyShell();
    // Home's read of the saved note (started by the project at start) holds the engine.
    const noteReads = hold(shell, "intake.read");
    const { page, problems } = await harness.open(shell, { project: "fam", status: PEOPLE });
    assert.equal(noteReads.length, 1);
    // Opening Approve asks for its queue: a background read, held by the page while the note read is out.
    await openScreen(page, "approve");
    await settled(page, shell);
    assert.equal(shell.requestsOf("truth.review").length, 0);

    const builds = hold(shell, "share.build");
    await openScreen(page, "tree");
    await paneOf(page, "tree").getByRole("button", { name: "Build & open tree", exact: true }).click();
    await until(() => builds.length === 1, "the build request");
    assert.deepEqual(commandsInOrder(shell.requests).slice(-2), ["intake.read", "share.build"]);
    await statusIs(page, "tree", WAITING_FOR_NOTE);

    noteReads.shift()(engineOk({}));
    await statusIs(page, "tree", "Building your tree…");
    await settled(page, shell);
    assert.equal(shell.requestsOf("truth.review").length, 0, "no background read goes while the build is out");

    builds.shift()(engineOk({ path: FOLDER }));
    await statusIs(page, "tree", "Tree opened in your browser · http://127.0.0.1:41000/tree/");
    await until(() => shell.requestsOf("truth.review").length === 1, "the queue read after the build");
    assert.deepEqual(commandsInOrder(shell.requests).slice(-2), ["share.build", "truth.review"]);
    assert.deepEqual(problems, []);
    await page.close();
  });

  it("Find says it builds its links, and the checklist's build replaces the stale Ready line until it answers", async () => {
    const shell = familyShell();
    const plans = hold(shell, "find.plan");
    const { page, problems } = await harness.open(shell, { project: "fam", status: PEOPLE });
    // Opening Find without links builds them.
    await openScreen(page, "research");
    const find = paneOf(page, "research");
    await until(() => plans.length === 1, "the find plan request");
    await statusIs(page, "research", "Building search links…");
    plans.shift()(familyShell().engine["find.plan"]());
    const ready = "Ready — click the first Open link for Maria (opens in your browser; links stay here).";
    await statusIs(page, "research", ready);

    // "Rebuild links" says the same while it runs.
    await find.getByRole("button", { name: "Rebuild links", exact: true }).click();
    await until(() => plans.length === 1, "the rebuild request");
    await statusIs(page, "research", "Building search links…");
    plans.shift()(familyShell().engine["find.plan"]());
    await statusIs(page, "research", ready);

    const checklists = hold(shell, "citizenship.checklist");
    await find.getByText("Advanced — citizenship checklist, document pipeline, handwriting practice").click();
    await page.getByRole("button", { name: "Build citizenship checklist", exact: true }).click();
    await until(() => checklists.length === 1, "the checklist request");
    await statusIs(page, "research", "Building the checklist…");
    assert.equal(await find.getByText(ready).count(), 0);
    checklists.shift()(
      engineOk({
        pathway: { id: "JS_ADMIN_CONSULATE", title: "Jure sanguinis — consulate" },
        triage: { red_flags: [], soft_flags: [] },
        documents: [{ doc_id: "DOC_IT_BIRTH", title: "Italian birth act", status: "needed" }],
        find_context: { subject_count: 1 },
      }),
    );
    await page.waitForFunction(() =>
      document.querySelector('[data-ovix-pane="research"] [data-ovix-line="status"]')?.textContent?.startsWith("Citizenship checklist · JS_ADMIN_CONSULATE"),
    );
    assert.deepEqual(problems, []);
    await page.close();
  });

  it("Approve keeps its list while another screen's run is out, and says its refresh waits", async () => {
    const shell = familyShell();
    const { page, problems } = await harness.open(shell, { project: "fam", status: PEOPLE });
    await openScreen(page, "approve");
    const approve = paneOf(page, "approve");
    const card = approve.locator('[data-ovix-proposal="prop_rec"]');
    await card.waitFor();

    const builds = hold(shell, "share.build");
    await openScreen(page, "tree");
    await paneOf(page, "tree").getByRole("button", { name: "Build & open tree", exact: true }).click();
    await until(() => builds.length === 1, "the build request");
    await statusIs(page, "tree", "Building your tree…");

    await openScreen(page, "approve");
    await card.waitFor();
    assert.equal(await card.getByRole("button", { name: "Add to tree" }).isEnabled(), true);
    assert.equal(await approve.getByRole("heading", { name: "Pending suggestions (1)" }).count(), 1);

    // The user's refresh waits behind the build: the list stays, marked as being read again.
    const reviews = hold(shell, "truth.review");
    await approve.getByRole("button", { name: "Refresh queue" }).click();
    await until(() => reviews.length === 1, "the queue read");
    await statusIs(page, "approve", WAITING_FOR_BUILD);
    await approve.locator("[data-ovix-refreshing]").waitFor();
    await card.waitFor();
    assert.equal(await approve.locator('[data-ovix-queue-read="refreshing"]').count(), 1);

    builds.shift()(engineOk({ path: FOLDER }));
    await statusIs(page, "approve", "Reading the suggestions again…");
    await card.waitFor();
    reviews.shift()(engineOk([PROPOSAL]));
    await statusIs(page, "approve", "1 suggestion(s) waiting");
    assert.equal(await approve.locator("[data-ovix-refreshing]").count(), 0);
    await card.waitFor();
    assert.deepEqual(problems, []);
    await page.close();
  });

  it("Find's Open links stay enabled and open while another run is out", async () => {
    const shell = familyShell();
    const { page, problems } = await harness.open(shell, { project: "fam", status: PEOPLE });
    await openScreen(page, "research");
    const find = paneOf(page, "research");
    const open = find.getByRole("button", { name: "Open Antenati · browse Lucca", exact: true });
    await open.waitFor();

    const builds = hold(shell, "share.build");
    await openScreen(page, "tree");
    await paneOf(page, "tree").getByRole("button", { name: "Build & open tree", exact: true }).click();
    await until(() => builds.length === 1, "the build request");

    await openScreen(page, "research");
    assert.equal(await open.isEnabled(), true);
    assert.equal(await find.getByRole("button", { name: "Open & check: Antenati · browse Lucca", exact: true }).isEnabled(), true);
    await open.click();
    await statusIs(page, "research", "Opened in your browser — come back here; the link list stays put. Opening a site does not send anyone to Approve.");
    assert.deepEqual(shell.callsOf("ovix_open_research_url").map((c) => c.args), [{ url: LINK }]);
    builds.shift()(engineOk({ path: FOLDER }));
    await statusIs(page, "tree", "Tree opened in your browser · http://127.0.0.1:41000/tree/");
    assert.deepEqual(problems, []);
    await page.close();
  });
});
