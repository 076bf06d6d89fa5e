// What the frame promises every screen, checked on the real frame with probe screens (the test
// page test-browser/pages/frame/): a screen that throws while drawing is contained in its pane,
// and Find is told of each of its openings, with the project it was opened for, exactly once.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { PAGES_DIST, ScriptedShell, openScreen, paneOf, projectsListed, startHarness } from "./harness.mjs";

let harness;
before(async () => {
  harness = await startHarness(PAGES_DIST);
});
after(async () => {
  await harness?.close();
});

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
    await page.waitForTimeout(200);
    assert.deepEqual(await seen(), ["alpha", "alpha", "alpha", "beta"]);
    await page.close();
  });
});
