// The frame's read of the project status: navigation never waits for it, and a tree whose status
// is too large to show is said so in one line, with the rest of the window working as for a
// project whose status could not be read.
import assert from "node:assert/strict";
import { describe } from "node:test";
import { ScriptedShell, engineOk, harnessForTests, held, it, menuItems, navButtons, openScreen, paneOf, projectsListed, settled, until } from "./harness.mjs";

const harness = harnessForTests();

const TOO_LARGE = "This tree is too large to show in this window: 5,812,345 people take 186.2 MB, and the window takes at most 32 MB.";
const statusCalls = (shell) => shell.callsOf("ovix_project_status").length;
/** The frame's line for the project's status, as the user reads it; "" when there is none. */
const frameLine = (page) => page.locator('main > [data-ovix-line="error"], main > .ovix-line-empty').first().innerText();

describe("the frame's status read", () => {
  it("a tree too large to show is said so on every screen; switching to a small project clears it", async () => {
    const shell = new ScriptedShell();
    shell.engine["project.list"] = projectsListed("huge", "small");
    shell.engine["truth.review"] = () => engineOk([{ proposal_id: "prop_1", xref: "@I7@", fact: { tag: "BIRT" } }]);
    shell.statusByProject.small = { hasPeople: true, hasTruth: true, indiCount: 1, people: [{ name: "Maria Rossi", xref: "@I1@" }] };
    const answerStatus = shell.answer.bind(shell);
    shell.answer = async (message) => {
      if (message.cmd === "ovix_project_status" && message.args.projectId === "huge") throw TOO_LARGE;
      return answerStatus(message);
    };
    const { page, problems } = await harness.open(shell, { project: "huge" });
    const line = page.getByRole("alert").filter({ hasText: TOO_LARGE });
    await line.waitFor();
    assert.equal(await frameLine(page), TOO_LARGE);

    // A failed read: no people and nothing pending, so the screens that need people are behind More.
    assert.deepEqual(await navButtons(page), ["Home", "Documents", "Find", "More"]);
    await page.locator('[data-ovix-nav="more"]').click();
    assert.deepEqual(await menuItems(page), ["Approve", "Tree", "Share (family site)", "Secrets (SSN vault)"]);
    await page.keyboard.press("Escape");

    // Tree does not call the tree empty, and offers its build; Approve names people by their
    // reference; the line stays, once, on each.
    await openScreen(page, "tree");
    await paneOf(page, "tree").locator('[data-ovix-screen-body="tree"]').waitFor();
    assert.equal(await page.getByText("Your tree is empty so far").count(), 0);
    assert.equal(await paneOf(page, "tree").getByRole("button", { name: "Build & open tree" }).isDisabled(), false);
    await openScreen(page, "approve");
    await paneOf(page, "approve").locator('[data-ovix-proposal="prop_1"]').getByText("@I7@", { exact: true }).waitFor();
    await openScreen(page, "inbox");
    await paneOf(page, "inbox").locator('[data-ovix-screen-body="inbox"]').waitFor();
    await settled(page, shell);
    assert.equal(await line.count(), 1);
    assert.equal(await page.locator('[data-ovix-status-for="huge"]').count(), 1);

    await openScreen(page, "home");
    await page.locator('[data-ovix-open-project="small"]').click();
    await page.locator('[data-ovix-status-for="small"]').waitFor({ state: "attached" });
    assert.equal(await frameLine(page), "");
    assert.deepEqual(await navButtons(page), ["Home", "Documents", "Find", "Approve", "Tree", "Share", "Secrets"]);

    // And back: the line returns with the project it belongs to.
    await page.locator('[data-ovix-open-project="huge"]').click();
    await line.waitFor();
    assert.deepEqual(problems, []);
    if (process.env.OVIX_SCREENSHOTS) await page.screenshot({ path: `${process.env.OVIX_SCREENSHOTS}/status-too-large.png` });
    await page.close();
  });

  it("a navigation draws the next screen while the status read is held, and joins that read", async () => {
    const shell = new ScriptedShell();
    const { page } = await harness.open(shell, { project: "fam", status: { hasPeople: true } });
    await settled(page, shell);

    const read = held();
    shell.commands.ovix_project_status = read.handler;
    const before = statusCalls(shell);
    await openScreen(page, "tree");
    await paneOf(page, "tree").locator('[data-ovix-screen-body="tree"]').waitFor();
    await openScreen(page, "secrets");
    await paneOf(page, "secrets").getByRole("heading", { name: "Secrets", exact: true }).waitFor();
    await openScreen(page, "home");
    await settled(page, shell);
    // One read went out for the three clicks; the bar still shows what the last answer said.
    assert.equal(statusCalls(shell) - before, 1);
    assert.deepEqual(await navButtons(page), ["Home", "Documents", "Find", "Approve", "Tree", "Share", "Secrets"]);

    read.release({ hasPeople: true, hasTruth: true, indiCount: 1, pendingProposals: 2, people: [], projectId: "fam", vaultRoot: "/v" });
    await page.locator('[data-ovix-nav="approve"]', { hasText: "Approve (2)" }).waitFor();
    delete shell.commands.ovix_project_status;
    await openScreen(page, "tree");
    await until(() => statusCalls(shell) - before === 2, "the next navigation's status read");
    await page.close();
  });

  it("a read the program dropped for another project's is asked again while its project is shown", async () => {
    const shell = new ScriptedShell();
    const { page } = await harness.open(shell, { project: "fam" });
    await settled(page, shell);
    let dropped = 0;
    const answerStatus = shell.answer.bind(shell);
    shell.answer = async (message) => {
      if (message.cmd === "ovix_project_status" && dropped++ === 0) throw "status read dropped: a later read asked for another project";
      return answerStatus(message);
    };
    shell.statusByProject.fam = { hasPeople: true };
    const before = statusCalls(shell);
    await openScreen(page, "secrets");
    await page.locator('nav[aria-label="Main"] > [data-ovix-nav="tree"]').waitFor();
    await settled(page, shell);
    assert.equal(statusCalls(shell) - before, 2);
    assert.equal(await frameLine(page), "");
    await page.close();
  });
});
