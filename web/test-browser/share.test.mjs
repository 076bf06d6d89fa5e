// The Share screen in chromium with the scripted bridge: the dry-run check, publishing behind
// the question and one token, the Cloudflare check that stops an action before the question,
// the invite list and login, the login status that follows the site name, the preview, and the
// preview stopped when the project changes.
import assert from "node:assert/strict";
import { describe } from "node:test";
import { ScriptedShell, engineFail, engineOk, harnessForTests, it, lineOf, openScreen, paneOf, settled, until } from "./harness.mjs";
import { SITE_FOLDER as FOLDER, answerPreviews } from "./fixtures.mjs";

const harness = harnessForTests();

const SITE_URL = "https://ovix-fam.pages.dev";

/** A shell with a connected account and no login yet; `answers` are the question's answers in turn. */
function shareShell(answers = []) {
  const shell = new ScriptedShell();
  let tokens = 0;
  shell.engine["share.cfCheck"] = () => engineOk({ ok: true, hint: "" });
  shell.engine["share.accessStatus"] = () => engineOk({ gated: false, emails: [], local_emails: [], reason: "no_app" });
  shell.engine["share.deploy"] = (req) => engineOk({ url: SITE_URL, dry_run: req.args.dryRun });
  shell.engine["share.accessPlan"] = (req) => engineOk({ emails: req.args.emails, dry_run: !req.args.apply, domain: "ovix-fam.pages.dev" });
  shell.commands.ovix_issue_confirm_token = () => `tok-${++tokens}`;
  shell.commands["plugin:dialog|message"] = () => answers.shift() ?? "No";
  shell.commands.ovix_open_https_url = () => null;
  return shell;
}

/** The Share screen's pause after the last change of the site name, before the setup is read. */
const SETUP_DELAY_MS = 600;
const FIRST_CHECK = "Connect Cloudflare first — use “Check” under Publish online.";

/**
 * Opens Share for project "fam" and waits until the setup has been read once: both reads sent
 * (no other background read comes until the site name changes) and the account check's answer
 * drawn (every shell here answers it with more than the text shown before any check).
 */
async function openShare(shell) {
  const opened = await harness.open(shell, { project: "fam", status: { hasPeople: true, indiCount: 2 } });
  await openScreen(opened.page, "share");
  await until(() => shell.requestsOf("share.cfCheck").length > 0 && shell.requestsOf("share.accessStatus").length > 0);
  await row(opened.page, "Cloudflare account").filter({ hasNotText: FIRST_CHECK }).waitFor();
  return opened;
}

/** Waits until the setup is read again after a change of the site name: the account check goes out. */
async function setupReadAgain(shell, checksBefore) {
  await until(() => shell.requestsOf("share.cfCheck").length > checksBefore);
}

const pane = (page) => paneOf(page, "share");
const button = (page, name) => pane(page).getByRole("button", { name, exact: true });
const row = (page, label) => pane(page).locator("[data-ovix-setup-row]").filter({ hasText: label });
const dialogs = (shell) => shell.callsOf("plugin:dialog|message").map((c) => c.args.message);

/** The calls since `from`, named by command (engine requests by their engine command). */
const trail = (shell, from) =>
  shell.calls
    .slice(from)
    .map((c) => (c.cmd === "ovix_run" ? c.args.req.cmd : c.cmd))
    .filter((name) => name !== "share.accessStatus" && name !== "project.list" && name !== "ovix_project_status");

describe("share", () => {
  it("the publish check is a dry run without a question or a token; a site name beginning with - is never sent", async () => {
    const shell = shareShell();
    const { page, problems } = await openShare(shell);
    assert.equal(await pane(page).locator("#share-site").inputValue(), "ovix-fam");
    assert.equal(await row(page, "Site name").getAttribute("data-ovix-setup-row"), "ok");
    assert.match(await row(page, "Site name").innerText(), /ovix-fam/);

    const checks = shell.requestsOf("share.cfCheck").length;
    await pane(page).locator("#share-site").fill("-fam");
    await button(page, "Check first").click();
    await lineOf(page, "share", "error").getByText("A site name can’t begin with “-”.").waitFor();
    // The setup read that follows the new name would have asked for its login status first.
    await setupReadAgain(shell, checks);
    assert.deepEqual(
      shell.requests.filter((r) => r.cmd.startsWith("share.") && r.cmd !== "share.cfCheck").map((r) => r.args.pagesProject),
      ["ovix-fam"],
      "only the first site name was ever sent",
    );

    await pane(page).locator("#share-site").fill("  ovix-fam ");
    await button(page, "Check first").click();
    await lineOf(page, "share", "status").getByText(`Looks good — will be at ${SITE_URL} (nothing uploaded yet)`).waitFor();
    assert.deepEqual(shell.requestsOf("share.deploy").map((r) => [r.projectId, r.args]), [
      ["fam", { dryRun: true, json: true, pagesProject: "ovix-fam", mode: "family" }],
    ]);
    assert.equal(await pane(page).locator('[data-ovix-share="site"]').innerText(), `Will be at ${SITE_URL} (not live yet)`);
    assert.equal(shell.callsOf("ovix_issue_confirm_token").length, 0);
    assert.deepEqual(dialogs(shell), []);

    // A refusal about the login gate is explained for a family site.
    shell.engine["share.deploy"] = () => engineFail("share deploy refused: require_family_access");
    await button(page, "Check first").click();
    await lineOf(page, "share", "error").waitFor();
    assert.match(await lineOf(page, "share", "error").innerText(), /^Login needs to be on before publishing a family site/);
    assert.equal(await lineOf(page, "share", "error").getAttribute("role"), "alert");
    assert.equal(await pane(page).locator('[data-ovix-share="site"]').count(), 0);
    assert.deepEqual(problems, []);
    await page.close();
  });

  it("publishes only on Yes, with one token fetched right before the request", async () => {
    const shell = shareShell(["No", "Yes", "Yes"]);
    const { page } = await openShare(shell);

    let from = shell.calls.length;
    await button(page, "Publish…").click();
    await until(() => dialogs(shell).length === 1);
    await page.waitForFunction(() => !document.querySelector('[data-ovix-pane="share"] [aria-busy="true"]'));
    assert.deepEqual(trail(shell, from), ["share.cfCheck", "plugin:dialog|message"]);
    assert.equal(
      dialogs(shell)[0],
      "Publish the private tree to the web?\n\nSite: ovix-fam\nLogin must already be on for this site (invite list applied).\nIf login is not on yet, cancel and use “Turn on login” first — or use “Publish without login…” (public until login is on).\n\nContinue?",
    );
    assert.equal(await lineOf(page, "share", "status").count(), 0);

    from = shell.calls.length;
    await button(page, "Publish…").click();
    await lineOf(page, "share", "status").getByText(`Published · ${SITE_URL}`).waitFor();
    assert.deepEqual(trail(shell, from), ["share.cfCheck", "plugin:dialog|message", "ovix_issue_confirm_token", "share.deploy"]);
    assert.deepEqual(shell.requestsOf("share.deploy").map((r) => r.args), [
      { dryRun: false, json: true, pagesProject: "ovix-fam", mode: "family", confirmToken: "tok-1" },
    ]);
    await pane(page).getByRole("button", { name: SITE_URL }).click();
    await until(() => shell.callsOf("ovix_open_https_url").length > 0);
    assert.deepEqual(shell.callsOf("ovix_open_https_url").map((c) => c.args), [{ url: SITE_URL }]);

    // Without login and without a site name: the engine names the site.
    shell.engine["share.deploy"] = () => engineOk({ url: null });
    const checks = shell.requestsOf("share.cfCheck").length;
    await pane(page).locator("#share-site").fill("");
    await setupReadAgain(shell, checks);
    await button(page, "Publish without login…").click();
    await lineOf(page, "share", "status").getByText("Published (ungated)", { exact: true }).waitFor();
    assert.equal(dialogs(shell).at(-1), "Publish without login?\n\nSite: (auto-named)\nThis link is public until login is on.\n\nContinue?");
    assert.deepEqual(shell.requestsOf("share.deploy").at(-1).args, { dryRun: false, json: true, mode: "family", allowUngated: true, confirmToken: "tok-2" });
    assert.equal(shell.callsOf("ovix_issue_confirm_token").length, 2);
    assert.equal(await pane(page).locator('[data-ovix-share="site"]').count(), 0);

    // Public mode offers no publishing without login.
    await pane(page).locator("#share-audience").selectOption("public");
    assert.equal(await button(page, "Publish without login…").count(), 0);
    assert.match(await row(page, "Access & login").innerText(), /Not required \(public mode\)/);
    await page.close();
  });

  it("an account check that fails stops the action before the question", async () => {
    const shell = shareShell(["Yes", "Yes"]);
    shell.engine["share.cfCheck"] = () => engineOk({ ok: false, hint: "Not logged in. Run `wrangler login`." });
    const { page } = await openShare(shell);
    const wrangler = "Cloudflare isn’t connected yet — run wrangler login or add an API token, then use “Check”.";
    await row(page, "Cloudflare account").getByText(wrangler).waitFor();
    assert.match(await row(page, "Cloudflare account").innerText(), new RegExp(wrangler));

    await button(page, "Publish…").click();
    await lineOf(page, "share", "error").getByText(wrangler).waitFor();

    shell.engine["share.cfCheck"] = () => engineFail("cf-check crashed");
    await pane(page).locator("#share-email").fill("maria@example.org");
    await button(page, "Add").click();
    await button(page, "Apply changes…").click();
    await lineOf(page, "share", "error").getByText("Cloudflare check failed — see the setup status above.").waitFor();

    assert.deepEqual(dialogs(shell), []);
    assert.equal(shell.callsOf("ovix_issue_confirm_token").length, 0);
    assert.equal(shell.requestsOf("share.deploy").length + shell.requestsOf("share.accessPlan").length, 0);
    await page.close();
  });

  it("invites people, refuses an address twice, and turns on login behind the question", async () => {
    const shell = shareShell(["Yes"]);
    const { page } = await openShare(shell);
    const email = pane(page).locator("#share-email");
    const chips = () => pane(page).locator('[data-ovix-share="invites"] li').evaluateAll((els) => els.map((e) => e.firstChild.textContent));
    assert.equal(await pane(page).getByText("No one invited yet.").count(), 1);
    assert.equal(await pane(page).locator('[data-ovix-share="login-list"]').innerText(), "No Cloudflare Access login list loaded yet.");

    for (const [typed, refusal] of [
      ["  Maria@Example.ORG ", null],
      ["maria@example.org", "That email is already on the list"],
      ["-maria@example.org", "Enter a valid email to invite"],
      ["nobody", "Enter a valid email to invite"],
      ["luca@example.org", null],
    ]) {
      await email.fill(typed);
      await email.press("Enter");
      if (refusal) await lineOf(page, "share", "error").getByText(refusal).waitFor();
      else await page.waitForFunction(() => document.querySelector("#share-email").value === "");
    }
    assert.deepEqual(await chips(), ["maria@example.org", "luca@example.org"]);
    assert.equal(await lineOf(page, "share", "error").count(), 0, "an accepted address clears the error");
    assert.match(await row(page, "Access & login").innerText(), /Login not on yet — 2 email\(s\) invited; use “Turn on login”\./);

    await button(page, "Preview invite list").click();
    await lineOf(page, "share", "status").getByText("Invite list ready for 2 email(s) — not applied yet").waitFor();
    assert.deepEqual(shell.requestsOf("share.accessPlan").map((r) => [r.projectId, r.args]), [
      ["fam", { pagesProject: "ovix-fam", emails: ["maria@example.org", "luca@example.org"] }],
    ]);
    assert.match(await pane(page).locator('[data-ovix-share="plan"]').innerText(), /"dry_run": true/);
    assert.equal(shell.callsOf("ovix_issue_confirm_token").length, 0);

    // After the apply the engine reports the login on for both.
    shell.engine["share.accessStatus"] = () =>
      engineOk({ gated: true, emails: ["maria@example.org", "luca@example.org"], local_emails: [], reason: null });
    const statusReads = shell.requestsOf("share.accessStatus").length;
    await button(page, "Apply changes…").click();
    await lineOf(page, "share", "status").getByText("Login updated for 2 email(s) — removed addresses are revoked on apply").waitFor();
    assert.equal(
      dialogs(shell)[0],
      "Turn on login so only these people can open the site?\n\nmaria@example.org\nluca@example.org\n\nRemoved emails lose access on next login (or within about 24h).\n\nContinue?",
    );
    assert.deepEqual(shell.requestsOf("share.accessPlan").at(-1).args, {
      pagesProject: "ovix-fam",
      emails: ["maria@example.org", "luca@example.org"],
      apply: true,
      confirmToken: "tok-1",
    });
    await row(page, "Access & login").getByText("2 emails can log in").waitFor();
    assert.ok(shell.requestsOf("share.accessStatus").length > statusReads, "the login status is read again");
    assert.equal(await button(page, "Turn on login…").count(), 1);
    assert.equal(
      await pane(page).locator('[data-ovix-share="login-list"]').innerText(),
      "Current login list: maria@example.org, luca@example.org",
    );

    await pane(page).getByRole("button", { name: "Remove luca@example.org" }).click();
    await lineOf(page, "share", "status").getByText("Removed luca@example.org from this list — turn on login again to apply the change").waitFor();
    assert.deepEqual(await chips(), ["maria@example.org"]);
    assert.equal(await button(page, "Apply changes…").count(), 1);
    assert.equal(
      await pane(page).locator('[data-ovix-share="login-list"]').innerText(),
      "Current login list: maria@example.org, luca@example.org · local edits not applied yet",
    );
    await page.close();
  });

  it("builds and opens the preview, stops it, and stops it again when the project changes", async () => {
    const shell = shareShell();
    shell.engine["share.build"] = () => engineOk({ path: FOLDER });
    answerPreviews(shell, "http://127.0.0.1:42000/tree/");
    const { page } = await openShare(shell);
    assert.equal(await button(page, "Stop preview").isDisabled(), true);

    await pane(page).locator("#share-audience").selectOption("public");
    await button(page, "Build & open tree").click();
    await lineOf(page, "share", "status").getByText("Private tree opened · http://127.0.0.1:42000/tree/").waitFor();
    assert.deepEqual(shell.requestsOf("share.build").map((r) => [r.projectId, r.args]), [["fam", { mode: "public" }]]);
    assert.deepEqual(shell.callsOf("ovix_open_local_url").map((c) => c.args), [{ url: "http://127.0.0.1:42000/tree/" }]);
    assert.equal(await pane(page).locator('[data-ovix-share="built"]').innerText(), FOLDER);

    await button(page, "Stop preview").click();
    await lineOf(page, "share", "status").getByText("Local preview stopped").waitFor();
    assert.deepEqual(shell.callsOf("ovix_preview_stop").map((c) => c.args), [{ path: FOLDER }]);

    await pane(page).locator("#share-project").fill(" other ");
    await button(page, "Use").click();
    await page.locator('[data-ovix-project="other"]').waitFor();
    await page.waitForFunction(() => document.querySelector('[data-ovix-share="built"]') === null);
    await settled(page, shell);
    assert.deepEqual(shell.callsOf("ovix_preview_stop").map((c) => c.args), [{ path: FOLDER }, { path: FOLDER }]);
    assert.equal(await page.evaluate(() => localStorage.getItem("ovix.selectedProjectId")), "other");
    assert.equal(await pane(page).locator("#share-site").inputValue(), "ovix-other");
    assert.equal(await lineOf(page, "share", "status").count(), 0);
    await page.close();
  });

  it("a project changed while the preview runs stops it and leaves nothing naming it", async () => {
    const shell = shareShell();
    shell.engine["project.list"] = () => engineOk([{ project_id: "fam" }, { project_id: "other" }]);
    shell.engine["share.build"] = () => engineOk({ path: FOLDER });
    answerPreviews(shell, "http://127.0.0.1:42000/tree/");
    const { page } = await openShare(shell);
    await button(page, "Build & open tree").click();
    await lineOf(page, "share", "status").getByText("Private tree opened · http://127.0.0.1:42000/tree/").waitFor();

    await openScreen(page, "home");
    await page.locator('[data-ovix-open-project="other"]').click();
    await openScreen(page, "share");
    await page.waitForFunction(() => document.querySelector('[data-ovix-share="built"]') === null);
    await settled(page, shell);
    assert.deepEqual(shell.callsOf("ovix_preview_stop").map((c) => c.args), [{ path: FOLDER }]);
    assert.equal(await lineOf(page, "share", "status").count(), 0);
    assert.equal(await button(page, "Stop preview").isDisabled(), true);
    await page.close();
  });
});

// The pages of this part run on a clock of the test (it holds for every page of a browser
// context, so they have a browser of their own).
describe("share, on the test's clock", () => {
  const clockHarness = harnessForTests();

  it("the login status follows the site name; an answer for an earlier name is dropped; one read per input at a time", async () => {
    const shell = shareShell();
    const held = {};
    shell.engine["share.accessStatus"] = (req) => {
      const site = req.args.pagesProject;
      if (site === "ovix-fam") return new Promise((resolve) => (held.fam = resolve));
      return engineOk({ gated: true, emails: ["new@example.org"], local_emails: ["new@example.org"], reason: null });
    };
    shell.engine["share.cfCheck"] = () => new Promise((resolve) => (held.cf = resolve));
    const { page } = await clockHarness.open(shell, { project: "fam", status: { hasPeople: true, indiCount: 2 } });
    await openScreen(page, "share");
    const readsOf = () => shell.requestsOf("share.accessStatus").map((r) => r.args.pagesProject);
    // The Cloudflare check waits in the page for the login read (one engine run at a time).
    await until(() => held.fam);

    // Asking again while the first reads are out or waiting starts nothing.
    await button(page, "Refresh login list").click();
    await button(page, "Refresh setup status").click();
    await button(page, "Refresh setup status").click();
    await settled(page, shell);
    assert.deepEqual(readsOf(), ["ovix-fam"]);
    assert.equal(shell.requestsOf("share.cfCheck").length, 0);

    // The pause after the last key runs on a clock of the test: however slowly the keys come in,
    // nothing is read while they come, and the pause's end reads once.
    await page.clock.install();
    await page.clock.pauseAt(Date.now() + 60_000);
    const site = pane(page).locator("#share-site");
    await site.fill("");
    await site.pressSequentially("ovix-new");
    await settled(page, shell);
    assert.deepEqual(readsOf(), ["ovix-fam"], "nothing is read while the keys come");
    await page.clock.runFor(SETUP_DELAY_MS);
    await settled(page, shell);
    assert.deepEqual(readsOf(), ["ovix-fam"], "the read of the new name waits for the one out");

    // The answer for the earlier name comes after the name changed: it is dropped. The waiting
    // reads then go one at a time (each a moment after the last answer: the page's clock runs).
    held.fam(engineOk({ gated: true, emails: ["old@example.org"], local_emails: ["old@example.org"], reason: null }));
    await settled(page, shell);
    assert.equal(await pane(page).getByText("old@example.org").count(), 0);
    await page.clock.runFor(1);
    await until(() => held.cf, "the Cloudflare check");
    held.cf(engineOk({ ok: true }));
    await settled(page, shell);
    await page.clock.runFor(1);
    await pane(page).locator('[data-ovix-share="login-list"]').getByText("Current login list: new@example.org").waitFor();
    assert.deepEqual(readsOf(), ["ovix-fam", "ovix-new"], "typing reads once, after the last key");
    await settled(page, shell);
    await row(page, "Cloudflare account").getByText("Connected").waitFor();
    assert.equal(await pane(page).locator('[data-ovix-share="login-list"]').innerText(), "Current login list: new@example.org");
    assert.equal(await pane(page).locator('[data-ovix-share="invites"]').innerText(), "new@example.org\nRemove");
    await page.close();
  });
});


