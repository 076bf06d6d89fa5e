// What the frame promises every screen, checked on the real frame with probe screens (the test
// page test-browser/pages/frame/): a screen that throws while drawing is contained in its pane,
// and Find is told of each of its openings, with the project it was opened for, exactly once.
// With seven probe screens that count their renders (test-browser/pages/renders/): a navigation
// re-renders no hidden screen, and a status read that answers what it answered before re-renders
// nothing.
import assert from "node:assert/strict";
import { describe } from "node:test";
import { PAGES_DIST, ScriptedShell, harnessForTests, it, navButtons, openScreen, paneOf, projectsListed, settled, until } from "./harness.mjs";

const harness = harnessForTests(PAGES_DIST);

describe("frame context", () => {
  it("a screen that cannot take an answer shows one line; the rest of the window keeps working", async () => {
    const shell = new ScriptedShell();
    shell.engine["project.list"] = projectsListed("alpha", "beta");
    // People that are not a list: the probe screen throws while drawing them.
    shell.statusByProject.alpha = { people: "not a list" };
    shell.statusByProject.beta = { hasPeople: true, people: [{ name: "Maria", xref: "@I1@" }] };
    const { page, problems } = await harness.open(shell, { path: "/frame/", project: "alpha" });

    await openScreen(page, "tree");
    const tree = paneOf(page, "tree");
    await tree.getByRole("alert").waitFor();
    assert.equal(
      await tree.innerText(),
      "This screen stopped working. The rest of Ovix still works; restart Ovix to bring it back.",
    );
    assert.ok(problems.some((p) => p.includes("is not a function")), problems.join("\n"));

    // The header, the navigation and the other screens go on.
    await openScreen(page, "secrets");
    assert.equal(await paneOf(page, "secrets").getByRole("heading", { name: "Secrets", exact: true }).count(), 1);
    await openScreen(page, "home");
    await page.locator('[data-ovix-open-project="beta"]').click();
    await page.locator('[data-ovix-status-for="beta"]').waitFor({ state: "attached" });
    assert.equal(await page.locator('[data-ovix-project="beta"]').count(), 1);
    // A failed screen stays failed (it is never mounted again), but nothing else is lost.
    await openScreen(page, "tree");
    assert.equal(await tree.getByRole("alert").count(), 1);
    assert.equal(await tree.locator('[data-probe="people"]').count(), 0);
    await page.close();
  });

  it("Find hears each opening once, with the project it was opened for, and nothing on re-renders", async () => {
    const shell = new ScriptedShell();
    shell.engine["project.list"] = projectsListed("alpha", "beta");
    const { page } = await harness.open(shell, { path: "/frame/", project: "alpha" });
    const seen = async () => JSON.parse(await paneOf(page, "research").locator('[data-probe="find-openings"]').innerText());

    // The opening that mounts the screen is heard too.
    await openScreen(page, "research");
    await page.waitForFunction(() => document.querySelector('[data-probe="find-openings"]')?.textContent === '["alpha"]');
    await openScreen(page, "home");
    await openScreen(page, "research");
    await openScreen(page, "research"); // already current: still an opening
    await page.waitForFunction(() => JSON.parse(document.querySelector('[data-probe="find-openings"]').textContent).length === 3);
    assert.deepEqual(await seen(), ["alpha", "alpha", "alpha"]);

    // From another screen, with a project: heard after the project changed.
    await openScreen(page, "inbox");
    await page.locator('[data-probe="open-find-beta"]').click();
    await paneOf(page, "research").waitFor({ state: "visible" });
    await page.waitForFunction(() => JSON.parse(document.querySelector('[data-probe="find-openings"]').textContent).length === 4);
    assert.deepEqual(await seen(), ["alpha", "alpha", "alpha", "beta"]);

    // Re-renders (a project chosen, its status read, other screens opened) tell nothing.
    await openScreen(page, "home");
    await page.locator('[data-ovix-open-project="alpha"]').click();
    await page.locator('[data-ovix-status-for="alpha"]').waitFor({ state: "attached" });
    await openScreen(page, "secrets");
    await settled(page, shell);
    assert.deepEqual(await seen(), ["alpha", "alpha", "alpha", "beta"]);
    await page.close();
  });

  it("a navigation re-renders only the panes it hides and shows, and an unchanged status nothing", async () => {
    const shell = new ScriptedShell();
    shell.engine["project.list"] = projectsListed("alpha");
    // Every status read is answered at once, and counted, so each step can wait for its own.
    const status = { hasPeople: false, pendingProposals: 0, people: [{ name: "Maria", xref: "@I1@" }] };
    shell.statusByProject.alpha = status;
    let statusReads = 0;
    const answerStatus = shell.answer.bind(shell);
    shell.answer = async (message) => {
      const answer = await answerStatus(message);
      if (message.cmd === "ovix_project_status") statusReads++;
      return answer;
    };
    const statusReadsReach = (count) => until(() => statusReads >= count, `status read ${count}`);
    const { page } = await harness.open(shell, { path: "/renders/", project: "alpha" });

    const counts = () =>
      page
        .locator("[data-probe-renders]")
        .evaluateAll((els) => Object.fromEntries(els.map((el) => [el.getAttribute("data-probe-renders"), Number(el.textContent)])));
    // Until the page has drawn twice more: a render that a step set off has been made by then.
    const drawn = () => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    // Only Documents and Tree read whether their pane is shown.
    const readsPane = new Set(["inbox", "tree"]);

    // Every screen visited once, then back and forth through the bar, the "More" menu and a
    // screen's own opening of another.
    const steps = ["inbox", "approve", "tree", "research", "share", "secrets", "home", "tree", "inbox", "research", "home", "secrets", "tree", "approve", "home"];
    let shown = "home";
    await drawn();
    let before = await counts();
    for (const [index, id] of steps.entries()) {
      const reads = statusReads;
      if (id === "tree" && shown === "home" && index > 6) await paneOf(page, "home").locator('[data-probe="open-tree"]').click();
      else await openScreen(page, id);
      await statusReadsReach(reads + 1);
      await drawn();
      const after = await counts();
      const expected = { ...before };
      // A first visit draws the screen once; after that, only what reads its pane.
      if (before[id] === undefined) expected[id] = 1;
      else if (readsPane.has(id)) expected[id] = before[id] + 1;
      if (readsPane.has(shown)) expected[shown] = before[shown] + 1;
      assert.deepEqual(after, expected, `step ${index + 1}: ${shown} to ${id}`);
      assert.equal(await paneOf(page, id).locator('[data-probe="state"]').innerText(), readsPane.has(id) ? "alpha 0 true" : "alpha 0");
      shown = id;
      before = after;
    }
    assert.ok(statusReads >= steps.length, `status read ${statusReads} times`);

    // What the snapshot holds changes: every screen reads it, so each is drawn once more, hidden
    // or not, and the navigation follows.
    shell.statusByProject.alpha = { ...status, hasPeople: true, pendingProposals: 2 };
    await openScreen(page, "share");
    await page.locator('[data-ovix-nav="approve"]', { hasText: "Approve (2)" }).waitFor();
    await drawn();
    const after = await counts();
    for (const id of Object.keys(before)) assert.equal(after[id], before[id] + 1, `${id} after the status changed`);
    assert.deepEqual(await navButtons(page), ["Home", "Documents", "Find", "Approve (2)", "Tree", "Share", "Secrets"]);
    await page.close();
  });
});
