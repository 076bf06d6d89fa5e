// The Tree screen in chromium with the scripted bridge: build and open the private chart, a
// double click that builds once, stop and open again, show the folder, the empty tree, and the
// preview stopped when the project changes.
import assert from "node:assert/strict";
import { describe } from "node:test";
import { ScriptedShell, descriptionOf, engineFail, engineOk, harnessForTests, it, lineOf, openScreen, paneOf, projectsListed, settled } from "./harness.mjs";
import { SITE_FOLDER as FOLDER, answerPreviews } from "./fixtures.mjs";

const harness = harnessForTests();


/** A shell whose previews answer a new port for every start, as the application's server does. */
function previewShell() {
  const shell = new ScriptedShell();
  let port = 41000;
  answerPreviews(shell, () => `http://127.0.0.1:${port++}/tree/`);
  shell.commands.ovix_reveal_path = () => null;
  shell.engine["share.build"] = () => engineOk({ path: FOLDER });
  return shell;
}

const button = (page, name) => paneOf(page, "tree").getByRole("button", { name, exact: true });
const commandsOf = (shell, ...names) => shell.calls.filter((c) => names.includes(c.cmd)).map((c) => [c.cmd, c.args]);

describe("tree", () => {
  it("builds, serves and opens the chart; opens it again after a stop; shows the folder", async () => {
    const shell = previewShell();
    const { page, problems } = await harness.open(shell, { project: "fam", status: { hasPeople: true, indiCount: 3 } });
    await openScreen(page, "tree");
    const tree = paneOf(page, "tree");
    assert.equal(await tree.getByText("Your tree is empty so far").count(), 0);
    assert.equal(await tree.getByText("(default family vault on this computer)", { exact: false }).count(), 1);
    assert.equal(await button(page, "Open again").isDisabled(), true);

    await tree.locator("#tree-audience").selectOption("public");
    await button(page, "Build & open tree").click();
    await lineOf(page, "tree", "status").getByText("Tree opened in your browser · http://127.0.0.1:41000/tree/").waitFor();
    assert.deepEqual(
      shell.requestsOf("share.build").map((r) => [r.projectId, r.args]),
      [["fam", { mode: "public" }]],
    );
    assert.deepEqual(commandsOf(shell, "ovix_preview_local_dist", "ovix_open_local_url"), [
      ["ovix_preview_local_dist", { path: FOLDER }],
      ["ovix_open_local_url", { url: "http://127.0.0.1:41000/tree/" }],
    ]);
    assert.equal(await tree.locator('[data-ovix-tree="built"]').innerText(), FOLDER);
    assert.equal(await tree.locator('[data-ovix-tree="opened"]').innerText(), "Opened: http://127.0.0.1:41000/tree/");

    await button(page, "Stop preview").click();
    await lineOf(page, "tree", "status").getByText("Local preview stopped").waitFor();
    assert.deepEqual(shell.callsOf("ovix_preview_stop").map((c) => c.args), [{ path: FOLDER }]);
    assert.equal(await tree.locator('[data-ovix-tree="opened"]').count(), 0);

    await button(page, "Open again").click();
    await lineOf(page, "tree", "status").getByText("Tree reopened · http://127.0.0.1:41001/tree/").waitFor();
    assert.deepEqual(shell.callsOf("ovix_open_local_url").at(-1).args, { url: "http://127.0.0.1:41001/tree/" });
    assert.equal(shell.requestsOf("share.build").length, 1, "reopening builds nothing");

    await button(page, "Show folder").click();
    await lineOf(page, "tree", "status").getByText(`Folder shown in file manager: ${FOLDER}`).waitFor();
    assert.deepEqual(shell.callsOf("ovix_reveal_path").map((c) => c.args), [{ path: FOLDER }]);
    assert.deepEqual(problems, []);
    await page.close();
  });

  it("a double click builds once and opens one tab", async () => {
    const shell = previewShell();
    let finish;
    shell.engine["share.build"] = () => new Promise((resolve) => (finish = () => resolve(engineOk({ path: FOLDER }))));
    const { page } = await harness.open(shell, { project: "fam", status: { hasPeople: true, indiCount: 3 } });
    await openScreen(page, "tree");
    // Two clicks in one task: the second comes before the button could redraw as busy.
    await button(page, "Build & open tree").evaluate((b) => {
      b.click();
      b.click();
    });
    await button(page, "Opening…").waitFor();
    assert.equal(await button(page, "Opening…").isDisabled(), true);
    await button(page, "Opening…").dblclick({ force: true });
    finish();
    await lineOf(page, "tree", "status").waitFor();
    await settled(page, shell);
    assert.equal(shell.requestsOf("share.build").length, 1);
    assert.equal(shell.callsOf("ovix_open_local_url").length, 1);
    await page.close();
  });

  it("an empty tree shows how to start and keeps the build off; a missing tree file adds the import hint", async () => {
    const shell = previewShell();
    shell.engine["project.list"] = projectsListed("empty", "fam");
    shell.statusByProject.fam = { hasPeople: true, indiCount: 2 };
    shell.engine["share.build"] = () => engineFail("FileNotFoundError: truth.ged not found");
    const { page } = await harness.open(shell, { project: "empty", status: { hasTruth: true, indiCount: 0 } });
    await openScreen(page, "tree");
    const tree = paneOf(page, "tree");
    await tree.getByText("Your tree is empty so far").waitFor();
    assert.match(await tree.locator('[data-ovix-tree="empty"]').innerText(), /Already have a family tree\? Import a GEDCOM \(\.ged\) from Home or Inbox/);
    const build = button(page, "Build & open tree");
    assert.equal(await build.isDisabled(), true);
    assert.equal(await build.getAttribute("title"), "Add someone to your tree first — import a GEDCOM or approve a find");
    assert.equal(await descriptionOf(build), "Add someone to your tree first — import a GEDCOM or approve a find");

    await tree.locator("#tree-project").selectOption("fam");
    await tree.getByText("Your tree is empty so far").waitFor({ state: "detached" });
    assert.equal(await build.isEnabled(), true);
    assert.equal(await build.getAttribute("title"), null);
    assert.equal(await descriptionOf(build), null);
    assert.equal(await tree.locator("[data-ovix-disabled-reason]").count(), 0);
    await build.click();
    await lineOf(page, "tree", "error").waitFor();
    assert.equal(
      await lineOf(page, "tree", "error").innerText(),
      "FileNotFoundError: truth.ged not found\n\nStart from your tree: on Inbox (or Home), use “Start from your tree (GEDCOM)…” to import a .ged file.",
    );
    assert.equal(shell.callsOf("ovix_preview_local_dist").length, 0);
    await page.close();
  });

  it("a project change stops the preview and forgets it; a build that answers after it opens nothing", async () => {
    const shell = previewShell();
    shell.engine["project.list"] = projectsListed("fam", "other");
    shell.statusByProject.other = { hasPeople: true, indiCount: 1 };
    const { page } = await harness.open(shell, { project: "fam", status: { hasPeople: true, indiCount: 3 } });
    await openScreen(page, "tree");
    await button(page, "Build & open tree").click();
    await lineOf(page, "tree", "status").waitFor();

    await paneOf(page, "tree").locator("#tree-project").selectOption("other");
    await page.waitForFunction(() => document.querySelector('[data-ovix-tree="opened"]') === null);
    await settled(page, shell);
    assert.deepEqual(shell.callsOf("ovix_preview_stop").map((c) => c.args), [{ path: FOLDER }]);
    // Nothing names the stopped server, and "Open again" has no folder of the previous project.
    assert.equal(await lineOf(page, "tree", "status").count(), 0);
    assert.equal(await paneOf(page, "tree").locator('[data-ovix-tree="built"]').count(), 0);
    assert.equal(await button(page, "Open again").isDisabled(), true);
    assert.equal(await button(page, "Show folder").isDisabled(), true);

    // A build for "other" still running when the project goes back to "fam".
    let finish;
    shell.engine["share.build"] = () =>
      new Promise((resolve) => (finish = () => resolve(engineOk({ path: "/home/me/OvixVault/projects/other/share/dist" }))));
    await button(page, "Build & open tree").click();
    await button(page, "Opening…").waitFor();
    await openScreen(page, "home");
    await page.locator('[data-ovix-open-project="fam"]').click();
    finish();
    await openScreen(page, "tree");
    await button(page, "Build & open tree").waitFor();
    await settled(page, shell);
    assert.equal(shell.callsOf("ovix_preview_local_dist").length, 1, "the late build opened nothing");
    assert.equal(await paneOf(page, "tree").locator('[data-ovix-tree="built"]').count(), 0, "nor kept its folder");
    assert.equal(await paneOf(page, "tree").locator('[data-ovix-tree="opened"]').count(), 0);
    assert.equal(await lineOf(page, "tree", "status").count(), 0);
    assert.equal(await button(page, "Open again").isDisabled(), true);
    await page.close();
  });
});
