// The Secrets screen with a scripted desktop program: its own project list, the registry, adding
// a secret and revealing one behind the question, the passphrase and a token; what is left of
// the secrets afterwards; late registry answers.
import assert from "node:assert/strict";
import { describe } from "node:test";
import { ScriptedShell, engineFail, engineOk, harnessForTests, it, openScreen, paneOf, settled, until, within } from "./harness.mjs";

const harness = harnessForTests();

const PASSPHRASE = "horse battery staple";
const VALUE = "555336789";
const ENTRIES = [
  { secret_id: "sec_0123456789abcdef", person_xref: "@I1@", kind: "ssn", last4: "6789" },
  { secret_id: "sec_ffff", person: "@I2@", kind: "other", last4: "12" },
];
const okWith = (data, argv) => ({ ok: true, data, meta: { argv, exitCode: 0, durationMs: 1 } });

function secretsShell({ answer = "Yes" } = {}) {
  const shell = new ScriptedShell();
  shell.questions = [];
  shell.commands["plugin:dialog|message"] = (args) => {
    shell.questions.push(args.message);
    return answer;
  };
  shell.commands.ovix_issue_confirm_token = () => "tok-1";
  shell.engine["project.list"] = () => engineOk([{ project_id: "fam" }, { project_id: "other" }]);
  shell.engine["vault.secret.registry"] = (req) =>
    okWith(req.projectId === "fam" ? ENTRIES : [], ["vault", "secret", "registry", "list", "--project", req.projectId]);
  shell.engine["vault.secret.add"] = () =>
    okWith({ secret_id: "sec_new000000001" }, ["vault", "secret", "add", "--project", "fam", "--person", "@I3@", "--kind", "ssn"]);
  // The application hands the revealed value to the page as the text the engine printed.
  shell.engine["vault.secret.reveal"] = () => okWith({ raw: VALUE }, ["vault", "secret", "reveal", "--project", "fam", "sec_0123456789abcdef"]);
  return shell;
}

const pane = (page) => paneOf(page, "secrets");
const status = (page) => pane(page).locator('[data-ovix-line="status"]');
const statusIs = (page, expected) =>
  page.waitForFunction((want) => document.querySelector('[data-ovix-pane="secrets"] [data-ovix-line="status"]')?.textContent === want, expected);
/** Waits until the error line reads exactly this text, and checks that no status line shows beside it. */
const errorIs = async (page, expected) => {
  await page.waitForFunction((want) => document.querySelector('[data-ovix-pane="secrets"] [data-ovix-line="error"]')?.textContent === want, expected);
  assert.equal(await status(page).count(), 0);
};
const row = (page, id) => pane(page).locator(`[data-ovix-secret="${id}"]`);
const dialog = (page) => page.locator("dialog[data-ovix-passphrase]");

async function openSecrets(shell, project = "fam") {
  const opened = await harness.open(shell, { project, status: { hasPeople: true } });
  await openScreen(opened.page, "secrets");
  await statusIs(opened.page, "registry ok (exit 0) argv=[vault secret registry list --project fam…] — 2 entries (last4 only)");
  return opened;
}

/** Waits (up to 10 s) until the page's clipboard holds `text`; fails with what it holds then. */
async function clipboardHolds(page, text) {
  const held = () => page.evaluate(() => (window.readClipboard ?? (() => navigator.clipboard.readText()))());
  for (let tries = 0; tries < 200 && (await held()) !== text; tries++) await new Promise((resolve) => setTimeout(resolve, 50));
  assert.equal(await held(), text);
}

/** Everything the page keeps or shows, for checking that no secret is left in it. */
const leftovers = (page) =>
  page.evaluate(() => {
    const stored = (s) => Object.keys(s).map((k) => `${k}=${s.getItem(k)}`);
    return [document.documentElement.outerHTML, ...stored(localStorage), ...stored(sessionStorage)].join("\n");
  });

describe("secrets", () => {
  it("lists its own projects and the registry, last four only", async () => {
    const shell = secretsShell();
    const { page, problems } = await openSecrets(shell);
    // Its listing never comes from the shared cache: its own request, even after the picker's.
    const listings = shell.requestsOf("project.list");
    assert.ok(listings.length >= 1);
    assert.deepEqual(listings.at(-1), { cmd: "project.list", args: {} });
    assert.deepEqual(
      await pane(page).locator("[data-ovix-secrets-project] option").allTextContents(),
      ["fam", "other"],
    );
    assert.deepEqual(shell.requestsOf("vault.secret.registry").map((r) => [r.projectId, r.args]), [["fam", {}]]);
    assert.deepEqual(await row(page, "sec_0123456789abcdef").locator("td").allInnerTexts(), ["@I1@", "ssn", "6789", "sec_0123…", "Reveal…"]);
    assert.equal(await row(page, "sec_0123456789abcdef").locator("td").nth(3).getAttribute("title"), "sec_0123456789abcdef");
    assert.deepEqual(await row(page, "sec_ffff").locator("td").allInnerTexts(), ["@I2@", "other", "12", "sec_ffff…", "Reveal…"]);

    // Another project of its own list; the frame's project stays.
    await pane(page).locator("[data-ovix-secrets-project]").selectOption("other");
    await statusIs(page, "registry ok (exit 0) argv=[vault secret registry list --project other…] — 0 entries (last4 only)");
    assert.equal(await pane(page).getByText("No registry entries for this project.").count(), 1);
    assert.equal(await page.locator('[data-ovix-project="fam"]').count(), 1);
    assert.deepEqual(problems, []);
    await page.close();
  });

  it("without projects: the empty list, no registry", async () => {
    const shell = secretsShell();
    shell.engine["project.list"] = () => engineOk([]);
    const { page } = await harness.open(shell);
    await openScreen(page, "secrets");
    await statusIs(page, "No projects in vault — create one on Home first.");
    const list = pane(page).locator("[data-ovix-secrets-project]");
    assert.deepEqual(await list.locator("option").allTextContents(), ["— no projects —"]);
    assert.equal(await list.isDisabled(), true);
    assert.equal(await pane(page).getByRole("button", { name: "Refresh registry" }).isDisabled(), true);
    assert.equal(await pane(page).getByRole("button", { name: "Add…" }).isDisabled(), true);
    assert.equal(shell.requestsOf("vault.secret.registry").length, 0);

    shell.engine["project.list"] = () => engineFail("vault folder 123-45-6789 missing");
    await pane(page).getByRole("button", { name: "Refresh projects" }).click();
    await errorIs(page, "project.list failed: vault folder XXX-XX-XXXX missing");
    await page.close();
  });

  it("a registry being read says so; one that cannot be read shows why, never an empty registry", async () => {
    for (const [name, answer, message] of [
      ["refused", () => engineFail("vault locked for 123-45-6789"), "registry failed: vault locked for XXX-XX-XXXX"],
      [
        "failed call",
        () => {
          throw "engine run lock poisoned";
        },
        "registry unavailable (engine run lock poisoned).",
      ],
    ]) {
      const shell = secretsShell();
      let release;
      const held = new Promise((resolve) => (release = resolve));
      shell.engine["vault.secret.registry"] = async () => {
        await held;
        return answer();
      };
      const { page } = await harness.open(shell, { project: "fam", status: { hasPeople: true } });
      await openScreen(page, "secrets");
      const registry = pane(page).locator("[data-ovix-secrets-registry]");
      await until(() => shell.requestsOf("vault.secret.registry").length > 0, 'a "vault.secret.registry" request');
      assert.equal(await registry.getAttribute("data-ovix-registry-read"), "reading", name);
      assert.match(await registry.innerText(), /Reading the registry…/);
      assert.equal(await registry.getByText("No registry entries for this project.").count(), 0);
      release();
      await errorIs(page, message);
      assert.equal(await registry.getAttribute("data-ovix-registry-read"), "failed", name);
      assert.match(await registry.innerText(), /The registry could not be read/);
      assert.equal(await registry.getByText("No registry entries for this project.").count(), 0);
      await page.close();
    }
  });

  it("a project list being read or failed is not shown as an empty vault", async () => {
    const shell = secretsShell();
    let release;
    const held = new Promise((resolve) => (release = resolve));
    const { page } = await harness.open(shell);
    shell.engine["project.list"] = async () => {
      await held;
      throw "engine run lock poisoned";
    };
    await openScreen(page, "secrets");
    const list = pane(page).locator("[data-ovix-secrets-project]");
    await until(() => shell.requestsOf("project.list").length >= 2, 'the second "project.list" request');
    assert.deepEqual(await list.locator("option").allTextContents(), ["Loading projects…"]);
    release();
    await errorIs(page, "project.list unavailable (engine run lock poisoned).");
    assert.deepEqual(await list.locator("option").allTextContents(), ["— projects could not be listed —"]);
    await page.close();
  });

  it("two clicks on Reveal… before the question shows ask once", async () => {
    const shell = secretsShell();
    let answer;
    shell.commands["plugin:dialog|message"] = (args) => {
      shell.questions.push(args.message);
      return new Promise((resolve) => (answer = resolve));
    };
    const { page } = await openSecrets(shell);
    const reveal = row(page, "sec_0123456789abcdef").getByRole("button", { name: "Reveal…" });
    // Both clicks in one task: the second comes before the screen could redraw.
    await reveal.evaluate((b) => {
      b.click();
      b.click();
    });
    await until(() => shell.questions.length > 0, "the question");
    assert.equal(await reveal.isDisabled(), true);
    assert.equal(await row(page, "sec_ffff").getByRole("button", { name: "Reveal…" }).isDisabled(), true);
    await reveal.dispatchEvent("click");
    answer("Yes");
    await dialog(page).waitFor();
    assert.equal(shell.questions.length, 1);
    await dialog(page).getByLabel("Passphrase").fill(PASSPHRASE);
    await dialog(page).getByRole("button", { name: "Reveal" }).click();
    await pane(page).locator("[data-ovix-secrets-revealed]").waitFor();
    assert.equal(shell.requestsOf("vault.secret.reveal").length, 1);
    assert.equal(shell.callsOf("ovix_issue_confirm_token").length, 1);
    await page.close();
  });

  it("adds a secret through the passphrase dialog; the value and passphrase go only in the request", async () => {
    const shell = secretsShell();
    const { page } = await openSecrets(shell);
    const form = pane(page).locator("[data-ovix-secrets-add]");
    await form.getByLabel("Value").fill(VALUE);
    await form.getByRole("button", { name: "Add…" }).click();
    await errorIs(page, "Project, person, kind, and value are required to add a secret.");
    assert.equal(await dialog(page).count(), 0);

    await form.getByLabel("Person").fill("@I3@");
    await form.getByRole("button", { name: "Add…" }).click();
    await dialog(page).waitFor();
    assert.equal(await dialog(page).getByRole("heading").innerText(), "Passphrase to encrypt secret");
    const field = dialog(page).getByLabel("Passphrase");
    assert.equal(await field.evaluate((el) => el === document.activeElement), true);
    assert.equal(await dialog(page).getByRole("button", { name: "Add secret" }).isDisabled(), true);
    await field.fill(PASSPHRASE);
    await dialog(page).getByRole("button", { name: "Add secret" }).click();
    await statusIs(page, "registry ok (exit 0) argv=[vault secret registry list --project fam…] — 2 entries (last4 only)");
    assert.equal(await dialog(page).count(), 0);
    assert.deepEqual(shell.requestsOf("vault.secret.add"), [
      { cmd: "vault.secret.add", projectId: "fam", args: { person: "@I3@", kind: "ssn", value: VALUE, passphrase: PASSPHRASE } },
    ]);
    assert.equal(shell.requestsOf("vault.secret.registry").length, 2);
    assert.equal(await form.getByLabel("Value").inputValue(), "");
    const left = await leftovers(page);
    assert.ok(!left.includes(VALUE) && !left.includes(PASSPHRASE), left);
    await page.close();
  });

  it("reveal answered No asks for no passphrase; Cancel in the dialog sends nothing", async () => {
    for (const answer of ["No", "Yes"]) {
      const shell = secretsShell({ answer });
      const { page } = await openSecrets(shell);
      const before = shell.calls.length;
      await row(page, "sec_0123456789abcdef").getByRole("button", { name: "Reveal…" }).click();
      if (answer === "Yes") {
        await dialog(page).waitFor();
        assert.equal(await dialog(page).getByRole("heading").innerText(), "Passphrase to reveal secret");
        await dialog(page).getByLabel("Passphrase").fill(PASSPHRASE);
        await dialog(page).getByRole("button", { name: "Cancel" }).click();
        await dialog(page).waitFor({ state: "detached" });
      } else {
        await until(() => shell.questions.length > 0, "the question");
        await settled(page, shell);
        assert.equal(await dialog(page).count(), 0);
      }
      assert.deepEqual(shell.questions, [
        "Reveal secret sec_0123… (ssn, last4 6789)?\n\nThis is audited. Passphrase required. Value is shown once in-app (not logged).",
      ]);
      assert.deepEqual(
        shell.calls.slice(before).map((c) => c.cmd),
        ["plugin:dialog|message"],
        answer,
      );
      assert.equal(await pane(page).locator("[data-ovix-secrets-revealed]").count(), 0);
      await page.close();
    }
  });

  it("reveals behind the question, the passphrase and one token: masked, shown once, copied, cleared after 60 s", async () => {
    const shell = secretsShell();
    const { page } = await openSecrets(shell);
    await page.clock.install();
    await harness.context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: harness.server.url });
    const before = shell.calls.length;
    await row(page, "sec_0123456789abcdef").getByRole("button", { name: "Reveal…" }).click();
    await dialog(page).getByLabel("Passphrase").fill(PASSPHRASE);
    await dialog(page).getByRole("button", { name: "Reveal" }).click();
    const revealed = pane(page).locator("[data-ovix-secrets-revealed]");
    await revealed.waitFor();
    assert.equal(
      await status(page).innerText(),
      "secret.reveal ok (exit 0) argv=[vault secret reveal --project fam sec_0123456789abcdef…] — value held in UI only (masked; copy is explicit)",
    );
    assert.deepEqual(
      shell.calls.slice(before).map((c) => c.cmd),
      ["plugin:dialog|message", "ovix_issue_confirm_token", "ovix_run"],
    );
    assert.deepEqual(shell.requestsOf("vault.secret.reveal"), [
      {
        cmd: "vault.secret.reveal",
        projectId: "fam",
        args: { secretId: "sec_0123456789abcdef", passphrase: PASSPHRASE, confirmToken: "tok-1" },
      },
    ]);
    const shown = revealed.locator("[data-ovix-revealed-value]");
    assert.equal(await revealed.getByRole("heading").innerText(), "Revealed (session only · clears in 60s)");
    assert.equal(await shown.innerText(), "••••6789");
    assert.ok(!(await leftovers(page)).includes(VALUE));

    await revealed.getByRole("button", { name: "Show once" }).click();
    assert.equal(await shown.innerText(), VALUE);
    await revealed.getByRole("button", { name: "Copy (explicit)" }).click();
    await statusIs(page, "Copied once to clipboard (explicit user action).");
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), VALUE);
    await revealed.getByRole("button", { name: "Hide" }).click();
    assert.equal(await shown.innerText(), "••••6789");

    // Showing it again at second 50 keeps it for another 60 seconds.
    await page.clock.runFor(50_000);
    await revealed.getByRole("button", { name: "Show once" }).click();
    await page.clock.runFor(50_000);
    assert.equal(await shown.innerText(), VALUE);
    await page.clock.runFor(10_500);
    await revealed.waitFor({ state: "detached" });
    const left = await leftovers(page);
    assert.ok(!left.includes(VALUE) && !left.includes(PASSPHRASE), left);
    // The copied value went with it.
    await clipboardHolds(page, "");
    await page.evaluate(() => navigator.clipboard.writeText(""));
    await page.close();
  });

  it("a copied value leaves the clipboard with Clear, another project and the window; what the user copied since stays", async () => {
    const shell = secretsShell();
    const { page } = await openSecrets(shell);
    await harness.context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: harness.server.url });
    // Counts the page's reads of the clipboard, so that a check that leaves it alone is seen to
    // have run; the test reads it past the count.
    await page.evaluate(() => {
      const read = navigator.clipboard.readText.bind(navigator.clipboard);
      window.readClipboard = read;
      window.clipboardReads = 0;
      navigator.clipboard.readText = async () => {
        const text = await read();
        window.clipboardReads += 1;
        return text;
      };
    });
    const clipboard = () => page.evaluate(() => window.readClipboard());
    const reads = () => page.evaluate(() => window.clipboardReads);
    const revealed = pane(page).locator("[data-ovix-secrets-revealed]");
    const revealAndCopy = async () => {
      await row(page, "sec_0123456789abcdef").getByRole("button", { name: "Reveal…" }).click();
      await dialog(page).getByLabel("Passphrase").fill(PASSPHRASE);
      await dialog(page).getByRole("button", { name: "Reveal" }).click();
      await revealed.getByRole("button", { name: "Copy (explicit)" }).click();
      await statusIs(page, "Copied once to clipboard (explicit user action).");
      assert.equal(await clipboard(), VALUE);
    };
    /** Waits until the page has looked at the clipboard once more than `before` times. */
    const lookedAgain = (before) => page.waitForFunction((n) => window.clipboardReads > n, before);

    await revealAndCopy();
    await revealed.getByRole("button", { name: "Clear from UI" }).click();
    await clipboardHolds(page, "");

    // The user copies an address of their own: Clear leaves it.
    await revealAndCopy();
    await page.evaluate(() => navigator.clipboard.writeText("Via Roma 12, Sellia"));
    let before = await reads();
    await revealed.getByRole("button", { name: "Clear from UI" }).click();
    await lookedAgain(before);
    assert.equal(await clipboard(), "Via Roma 12, Sellia");

    // Another project of its own list ends the reveal.
    await revealAndCopy();
    await pane(page).locator("[data-ovix-secrets-project]").selectOption("other");
    await revealed.waitFor({ state: "detached" });
    await clipboardHolds(page, "");

    // The window closes: the shell waits for what the page hands it.
    await pane(page).locator("[data-ovix-secrets-project]").selectOption("fam");
    await row(page, "sec_0123456789abcdef").waitFor();
    await revealAndCopy();
    const closing = () =>
      within(
        page.evaluate(async () => {
          const pending = [];
          window.dispatchEvent(new CustomEvent("ovix-shell:closing", { detail: { waitUntil: (work) => pending.push(work) } }));
          await Promise.allSettled(pending);
          return pending.length;
        }),
        "the page's work before the window closes",
      );
    assert.ok((await closing()) >= 1);
    assert.equal(await clipboard(), "");
    // Closing with the user's own text on the clipboard leaves it.
    await page.evaluate(() => navigator.clipboard.writeText("Via Roma 12, Sellia"));
    before = await reads();
    await closing();
    assert.ok((await reads()) > before);
    assert.equal(await clipboard(), "Via Roma 12, Sellia");
    await page.evaluate(() => navigator.clipboard.writeText(""));
    await page.close();
  });

  it("a reveal answer with no value reveals nothing; a refusal masks identity numbers", async () => {
    const shell = secretsShell();
    shell.engine["vault.secret.reveal"] = () => okWith({}, []);
    const { page } = await openSecrets(shell);
    const reveal = async () => {
      await row(page, "sec_ffff").getByRole("button", { name: "Reveal…" }).click();
      await dialog(page).getByLabel("Passphrase").fill(PASSPHRASE);
      await dialog(page).getByLabel("Passphrase").press("Enter");
    };
    await reveal();
    await errorIs(page, "secret.reveal ok but no value in response.");
    assert.equal(await pane(page).locator("[data-ovix-secrets-revealed]").count(), 0);

    shell.engine["vault.secret.reveal"] = () => engineFail("bad passphrase for 987-65-4321");
    await reveal();
    await errorIs(page, "secret.reveal failed: bad passphrase for XXX-XX-XXXX");

    shell.commands.ovix_issue_confirm_token = () => {
      throw "confirm store unavailable";
    };
    await reveal();
    await errorIs(page, "IPC error (confirm store unavailable).");
    assert.equal(shell.requestsOf("vault.secret.reveal").length, 2);
    await page.close();
  });

  it("drops a registry answer for the project the user left, and stays busy until the last load ends", async () => {
    const shell = secretsShell();
    const gates = {};
    const gate = (name) =>
      new Promise((resolve) => {
        gates[name] = resolve;
      });
    const famGate = gate("fam");
    const otherGate = gate("other");
    shell.engine["vault.secret.registry"] = async (req) => {
      await (req.projectId === "fam" ? famGate : otherGate);
      return okWith(req.projectId === "fam" ? ENTRIES : [ENTRIES[1]], ["vault", "secret", "registry", "list", "--project", req.projectId]);
    };
    const { page } = await harness.open(shell, { project: "fam", status: { hasPeople: true } });
    await openScreen(page, "secrets");
    await page.waitForFunction(() => document.querySelector('[data-ovix-pane="secrets"] [aria-busy="true"]') !== null);
    // The frame's project changes on Home while the registry of "fam" is still being read.
    await openScreen(page, "home");
    await page.locator('[data-ovix-open-project="other"]').click();
    await openScreen(page, "secrets");
    await page.waitForFunction(() => document.querySelector("[data-ovix-secrets-project]")?.value === "other");
    gates.fam();
    await settled(page, shell);
    assert.equal(await row(page, "sec_0123456789abcdef").count(), 0);
    assert.equal(await pane(page).locator('[aria-busy="true"]').count(), 1, "busy while the second load runs");
    assert.equal(await pane(page).getByRole("button", { name: "Refresh projects" }).isDisabled(), true);

    gates.other();
    await statusIs(page, "registry ok (exit 0) argv=[vault secret registry list --project other…] — 1 entry (last4 only)");
    assert.equal(await row(page, "sec_ffff").count(), 1);
    assert.equal(await row(page, "sec_0123456789abcdef").count(), 0);
    assert.equal(await pane(page).locator('[aria-busy="true"]').count(), 0);
    assert.equal(await pane(page).getByRole("button", { name: "Refresh projects" }).isDisabled(), false);
    await page.close();
  });
});
