// Approve and Documents take the project's status from the frame's snapshot: each change (a
// project chosen, a screen opened, the queue read again) reads it once for the whole window, and
// what the screens show of it (the people's names, the vault folder) follows that one answer.
import assert from "node:assert/strict";
import { describe } from "node:test";
import { ScriptedShell, engineFail, engineOk, harnessForTests, it, lineOf, openScreen, paneOf, projectsListed } from "./harness.mjs";

const harness = harnessForTests();

const statusReads = (shell, from) => shell.callsOf("ovix_project_status").slice(from);
const callNames = (calls) => calls.map((c) => (c.cmd === "ovix_run" ? c.args.req.cmd : c.cmd)).filter((c) => !c.startsWith("plugin:event"));

describe("the status shared through the frame", () => {
  it("Approve reads no status of its own: opening it, refreshing and rejecting read it once each", async () => {
    const shell = new ScriptedShell();
    let queue = [
      { proposal_id: "prop_1", xref: "@I1@", fact: { tag: "BIRT" } },
      { proposal_id: "prop_2", xref: "@I2@", fact: { tag: "DEAT" } },
    ];
    shell.engine["truth.review"] = () => engineOk(queue);
    shell.engine["truth.reject"] = (req) => {
      queue = queue.filter((p) => p.proposal_id !== req.args.proposalId);
      return engineOk({});
    };
    const people = [
      { name: "Maria Bianchi", xref: "@I1@" },
      { name: "Anna Verdi", xref: "@I2@" },
    ];
    const { page } = await harness.open(shell, { project: "fam", status: { hasPeople: true, pendingProposals: 2, people } });
    const pane = paneOf(page, "approve");

    let before = shell.calls.length;
    await openScreen(page, "approve");
    await lineOf(page, "approve", "status").getByText("2 suggestion(s) waiting").waitFor();
    assert.deepEqual(callNames(shell.calls.slice(before)), ["ovix_project_status", "truth.review"]);
    assert.match(await pane.locator('[data-ovix-proposal="prop_2"]').innerText(), /^Anna Verdi\s/);

    // The tree now names the person otherwise: the next read of the queue reads the status again,
    // once, and the card follows it.
    shell.statusByProject.fam = { hasPeople: true, pendingProposals: 2, people: [people[0], { name: "Anna Verdi Rossi", xref: "@I2@" }] };
    before = shell.calls.length;
    await pane.getByRole("button", { name: "Refresh queue" }).click();
    await pane.locator('[data-ovix-proposal="prop_2"]').getByText("Anna Verdi Rossi").waitFor();
    await lineOf(page, "approve", "status").getByText("2 suggestion(s) waiting").waitFor();
    assert.deepEqual(callNames(shell.calls.slice(before)), ["ovix_project_status", "truth.review"]);

    before = shell.calls.length;
    await pane.locator('[data-ovix-proposal="prop_1"]').getByRole("button", { name: "Reject" }).click();
    await lineOf(page, "approve", "status").getByText("Rejected prop_1").waitFor();
    assert.deepEqual(callNames(shell.calls.slice(before)), ["truth.reject", "ovix_project_status", "truth.review"]);

    // Without an answer the cards lose only the names.
    shell.commands.ovix_project_status = () => {
      throw "status unreadable";
    };
    await pane.getByRole("button", { name: "Refresh queue" }).click();
    await pane.locator('[data-ovix-proposal="prop_2"]').getByText("@I2@", { exact: true }).waitFor();
    await page.close();
  });

  it("Documents takes the vault folder from the frame's read of a new project", async () => {
    const shell = new ScriptedShell();
    shell.engine["project.list"] = projectsListed("rossi", "bianchi");
    shell.engine["intake.list"] = (req) =>
      engineOk({ project_id: req.projectId, items: [{ sha256: "bbb222", filename: "Atto.JPG", kind: "photo", declared_tier: "family_private" }] });
    shell.engine["intake.read"] = () => engineFail("no note yet");
    shell.engine["find.plan"] = () => engineOk({ subjects: [] });
    shell.engine["pipeline.run"] = () => engineOk({ reads: [] });
    shell.statusByProject.bianchi = { vaultRoot: "/media/family/Vault" };
    const { page } = await harness.open(shell, { project: "rossi" });
    const pane = paneOf(page, "inbox");
    await openScreen(page, "inbox");
    await lineOf(page, "inbox", "status").getByText("1 item(s) in inbox").waitFor();

    let from = shell.callsOf("ovix_project_status").length;
    await pane.locator("#inbox-project").selectOption("bianchi");
    await lineOf(page, "inbox", "status").getByText("1 item(s) in inbox").waitFor();
    await page.locator('[data-ovix-status-for="bianchi"]').waitFor({ state: "attached" });
    assert.deepEqual(
      statusReads(shell, from).map((c) => c.args.projectId),
      ["bianchi"],
    );

    // The practice read finds the file where the frame's answer put the vault.
    from = shell.callsOf("ovix_project_status").length;
    await pane.locator("[data-ovix-file]").getByRole("button", { name: "What does this say?" }).click();
    await pane.getByText("Advanced: practice pipeline read (not OCR)").click();
    await pane.getByRole("button", { name: "Run practice read", exact: true }).click();
    await page.waitForFunction(() => document.querySelector('[data-ovix-pane="inbox"] [data-ovix-line="status"]')?.textContent?.startsWith("Type the names"));
    assert.deepEqual(shell.requestsOf("pipeline.run").map((r) => r.args.images), [["/media/family/Vault/bianchi/raw/bbb222.JPG"]]);
    assert.equal(statusReads(shell, from).length, 0);
    await page.close();
  });
});
