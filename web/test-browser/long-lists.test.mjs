// Long lists in the built page with the scripted shell: Approve's queue and Documents' files with
// thousands of entries draw only a window of them, still read as a list (or table) of the whole
// length, bring entries in as they are scrolled to or reached with the keyboard, keep the focused
// entry while scrolled away, and keep what they showed while their screen is hidden.
import assert from "node:assert/strict";
import { describe } from "node:test";
import { ScriptedShell, engineFail, engineOk, harnessForTests, it, lineOf, openScreen, paneOf, projectsListed } from "./harness.mjs";

const harness = harnessForTests();

const SUGGESTIONS = 5000;
const PEOPLE = Array.from({ length: 1000 }, (_, i) => ({ name: `Giuseppe${i + 1} Rossi`, xref: `@I${i + 1}@` }));
const suggestion = (i) => ({
  proposal_id: `prop_${i}`,
  xref: `@I${((i - 1) % 1000) + 1}@`,
  fact: { tag: "BIRT", date: `${1 + (i % 28)} MAR ${1850 + (i % 100)}`, place: "Sellia" },
  evidence_packet_id: `ep_${i}`,
});

/** A shell whose queue holds `count` suggestions and loses what is rejected. */
function queueShell(count = SUGGESTIONS) {
  const shell = new ScriptedShell();
  let queue = Array.from({ length: count }, (_, i) => suggestion(i + 1));
  shell.engine["truth.review"] = () => engineOk(queue);
  shell.engine["truth.reject"] = (req) => {
    queue = queue.filter((p) => p.proposal_id !== req.args.proposalId);
    return engineOk({ rejected: req.args.proposalId });
  };
  return shell;
}

async function openQueue(shell) {
  const opened = await harness.open(shell, { project: "fam", status: { hasPeople: true, pendingProposals: SUGGESTIONS, people: PEOPLE } });
  await openScreen(opened.page, "approve");
  await lineOf(opened.page, "approve", "status").getByText(`${SUGGESTIONS} suggestion(s) waiting`).waitFor();
  return opened;
}

const approve = (page) => paneOf(page, "approve");
const cards = (page) => approve(page).locator("[data-ovix-proposal]");
const card = (page, id) => approve(page).locator(`[data-ovix-proposal="${id}"]`);
const box = (page, screen) => paneOf(page, screen).locator("[data-ovix-window]");
const drawnIds = (locator, attribute) => locator.evaluateAll((els, a) => els.map((e) => e.getAttribute(a)), attribute);
const focusedCard = (page) => page.evaluate(() => document.activeElement?.closest("[data-ovix-proposal]")?.getAttribute("data-ovix-proposal") ?? null);

/** Scrolls a list's box to `top` pixels. */
const scrollBox = (page, screen, top) => box(page, screen).evaluate((el, y) => el.scrollTo({ top: y }), top);

/**
 * Scrolls a screen's list until its entry at `index` (from 0) is drawn, as a user would: from
 * the entries drawn, where that one must lie; then the entry is in view.
 */
async function scrollToEntry(page, screen, index) {
  for (let step = 0; step < 30; step++) {
    const found = await box(page, screen).evaluate(async (el, wanted) => {
      const drawn = [...el.querySelectorAll("[data-index]")];
      const hit = drawn.find((e) => Number(e.dataset.index) === wanted);
      if (hit) {
        hit.scrollIntoView({ block: "nearest" });
        return true;
      }
      const first = drawn[0];
      const last = drawn.at(-1);
      const top = (e) => e.getBoundingClientRect().top - el.getBoundingClientRect().top + el.scrollTop;
      const span = Number(last.dataset.index) - Number(first.dataset.index);
      const each = span > 0 ? (top(last) - top(first)) / span : 100;
      el.scrollTop = top(first) + (wanted - Number(first.dataset.index)) * each;
      // The list draws the entries of its new place within the next frame.
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      return false;
    }, index);
    if (found) return;
  }
  throw new Error(`entry ${index} of ${screen} never drawn`);
}

describe("long lists: Approve's queue", () => {
  it("draws a window of the cards of a list that still reads as the whole queue", async () => {
    const { page, problems } = await openQueue(queueShell());
    assert.equal(await approve(page).getByRole("heading", { name: `Pending suggestions (${SUGGESTIONS})` }).count(), 1);
    const drawn = await cards(page).count();
    assert.ok(drawn > 0 && drawn < 60, `drew ${drawn} cards`);
    const list = approve(page).getByRole("list");
    assert.equal(await list.count(), 1);
    const first = card(page, "prop_1");
    assert.deepEqual([await first.getAttribute("aria-posinset"), await first.getAttribute("aria-setsize")], ["1", String(SUGGESTIONS)]);
    assert.match(await first.innerText(), /^Giuseppe1 Rossi\s+BIRT · 2 MAR 1851 · Sellia · prop_1/);

    // Scrolled to the end, the last card is drawn with its own position and its person's name.
    await scrollBox(page, "approve", 10_000_000);
    const last = card(page, `prop_${SUGGESTIONS}`);
    await last.waitFor();
    assert.equal(await last.getAttribute("aria-posinset"), String(SUGGESTIONS));
    assert.match(await last.innerText(), /^Giuseppe1000 Rossi\s/);
    assert.equal(await card(page, "prop_1").count(), 0);
    assert.deepEqual(problems, []);
    await page.close();
  });

  it("a card scrolled to deep in the queue is rejected like any other; the queue read again stays at that place", async () => {
    const shell = queueShell();
    const { page } = await openQueue(shell);
    await scrollToEntry(page, "approve", 2999);
    const target = card(page, "prop_3000");
    await target.waitFor();
    await target.getByRole("button", { name: "Reject" }).click();
    await lineOf(page, "approve", "status").getByText("Rejected prop_3000").waitFor();
    assert.deepEqual(shell.requestsOf("truth.reject").map((r) => r.args.proposalId), ["prop_3000"]);
    assert.equal(await approve(page).getByRole("heading", { name: `Pending suggestions (${SUGGESTIONS - 1})` }).count(), 1);
    assert.equal(await card(page, "prop_3000").count(), 0);
    // The list drawn from the new answer opens where the old one was: at the rejected card's
    // neighbours, not at the top.
    await card(page, "prop_3001").waitFor({ state: "visible" });
    assert.equal(await card(page, "prop_1").count(), 0);
    await page.close();
  });

  it("Tab moves through the cards, scrolling each in; the focused card stays while the box is scrolled away", async () => {
    const { page } = await openQueue(queueShell());
    await card(page, "prop_1").getByRole("button", { name: "View evidence" }).focus();
    // Three buttons a card: 60 presses reach the twenty-first card, far below the box's height.
    for (let i = 0; i < 60; i++) await page.keyboard.press("Tab");
    assert.equal(await focusedCard(page), "prop_21");
    const shown = await card(page, "prop_21").evaluate((el) => {
      const outer = el.closest("[data-ovix-window]").getBoundingClientRect();
      const r = el.getBoundingClientRect();
      return r.top >= outer.top - 1 && r.bottom <= outer.bottom + 1;
    });
    assert.equal(shown, true);
    for (let i = 0; i < 6; i++) await page.keyboard.press("Shift+Tab");
    assert.equal(await focusedCard(page), "prop_19");

    // Scrolled far away, the focused card is still drawn and keeps the focus; Tab goes on from it.
    await scrollToEntry(page, "approve", 3999);
    assert.equal(await focusedCard(page), "prop_19");
    await page.keyboard.press("Tab");
    assert.equal(await page.evaluate(() => document.activeElement?.textContent), "Add to tree");
    assert.equal(await focusedCard(page), "prop_19");
    await page.close();
  });

  it("a hidden queue keeps its cards and its place", async () => {
    const { page } = await openQueue(queueShell());
    await scrollToEntry(page, "approve", 1999);
    const before = await drawnIds(cards(page), "data-ovix-proposal");
    const top = await box(page, "approve").evaluate((el) => el.scrollTop);
    await openScreen(page, "tree");
    // Hidden, it is not drawn again: the same cards stay in the page.
    assert.deepEqual(await drawnIds(cards(page), "data-ovix-proposal"), before);
    await openScreen(page, "approve");
    assert.equal(await box(page, "approve").evaluate((el) => el.scrollTop), top);
    await card(page, "prop_2000").waitFor({ state: "visible" });
    await page.close();
  });
});

describe("long lists: Documents' files", () => {
  const ITEMS = Array.from({ length: 3000 }, (_, i) => ({
    sha256: (i + 1).toString(16).padStart(8, "0"),
    filename: i % 4 === 0 ? `atto_di_nascita_con_un_nome_molto_lungo_della_parrocchia_${i + 1}.jpg` : `atto_${i + 1}.jpg`,
    kind: "photo",
    declared_tier: "family_private",
  }));

  function filesShell() {
    const shell = new ScriptedShell();
    shell.engine["project.list"] = projectsListed("rossi");
    shell.engine["intake.list"] = (req) => engineOk({ project_id: req.projectId, items: ITEMS });
    shell.engine["intake.read"] = () => engineFail("no note yet");
    shell.engine["find.plan"] = () => engineOk({ subjects: [] });
    return shell;
  }

  it("a table of the whole length draws a window of rows; a row scrolled to opens its document", async () => {
    const shell = filesShell();
    const { page, problems } = await harness.open(shell, { project: "rossi" });
    await openScreen(page, "inbox");
    const pane = paneOf(page, "inbox");
    await lineOf(page, "inbox", "status").getByText("3000 item(s) in inbox").waitFor();
    assert.equal(await pane.getByRole("heading", { name: "Files (3000)" }).count(), 1);
    const table = pane.getByRole("table");
    assert.equal(await table.getAttribute("aria-rowcount"), "3001");
    assert.deepEqual(await pane.getByRole("columnheader").allInnerTexts(), ["Filename", "Kind", "Status", "Actions"]);
    const rows = pane.locator("[data-ovix-file]");
    const drawn = await rows.count();
    assert.ok(drawn > 0 && drawn < 80, `drew ${drawn} rows`);
    assert.deepEqual(await rows.first().getByRole("cell").allInnerTexts(), [ITEMS[0].filename, "photo", "Not typed yet", "What does this say?"]);
    assert.equal(await rows.first().getAttribute("aria-rowindex"), "2");

    await scrollToEntry(page, "inbox", 2499);
    const row = pane.locator(`[data-ovix-file="${ITEMS[2499].sha256}"]`);
    assert.equal(await row.getAttribute("aria-rowindex"), "2501");
    await row.getByRole("button", { name: "What does this say?" }).click();
    await pane.locator('[data-ovix-work="document"]').getByText(ITEMS[2499].filename).waitFor();
    assert.deepEqual(problems, []);
    await page.close();
  });
});
