// The production page in chromium, under the served policy, with a scripted desktop bridge.
import assert from "node:assert/strict";
import { describe } from "node:test";
import {
  ScriptedShell,
  descriptionOf,
  engineFail,
  engineOk,
  harnessForTests,
  it,
  lineOf,
  menuItems,
  navButtons,
  openScreen,
  paneOf,
  projectsListed,
  settled,
  until,
} from "./harness.mjs";
import { answerPreviews } from "./fixtures.mjs";

const harness = harnessForTests();

describe("frame", () => {
  it("renders under the hash-only policy, and the policy refuses an unhashed inline script", async () => {
    const shell = new ScriptedShell();
    const { page, problems } = await harness.open(shell);
    assert.equal(await page.locator("header").getByText("Ovix", { exact: true }).count(), 1);
    assert.equal(await page.getByText("you browse · we organize").count(), 1);
    assert.equal(await page.evaluate(() => document.documentElement.lang), "en");
    assert.equal(await page.evaluate(() => localStorage.getItem("ovix.locale")), "en");

    const blocked = await page.evaluate(
      () =>
        new Promise((resolve) => {
          document.addEventListener("securitypolicyviolation", (e) => resolve(e.violatedDirective), { once: true });
          const s = document.createElement("script");
          s.textContent = "window.__inlineRan = true;";
          document.body.appendChild(s);
          // A deadline for the event, long enough for a loaded machine (not a pause: the event ends it).
          setTimeout(() => resolve(window.__inlineRan ? "ran" : "no event"), 10_000);
        }),
    );
    assert.match(String(blocked), /^script-src/);
    assert.equal(await page.evaluate(() => window.__inlineRan), undefined);
    assert.deepEqual(
      problems.filter((p) => !p.includes("Content Security Policy")),
      [],
    );
    await page.close();
  });

  it("without a project: only Home and Secrets are enabled", async () => {
    const shell = new ScriptedShell();
    const { page } = await harness.open(shell);
    assert.deepEqual(await navButtons(page), ["Home", "Documents (off)", "Find (off)", "More"]);
    assert.equal(await page.locator('[data-ovix-nav="inbox"]').getAttribute("title"), "Create or select a project first");
    // The reason is also a line in the header, which every disabled entry names as its description.
    for (const entry of ["inbox", "research"]) {
      assert.equal(await descriptionOf(page.locator(`[data-ovix-nav="${entry}"]`)), "Create or select a project first");
    }
    assert.equal(await descriptionOf(page.locator('[data-ovix-nav="home"]')), null);
    await page.locator('[data-ovix-nav="more"]').click();
    assert.equal(await page.locator('[data-ovix-nav="more"]').getAttribute("aria-expanded"), "true");
    assert.deepEqual(await menuItems(page), ["Approve (off)", "Tree (off)", "Share (family site) (off)", "Secrets (SSN vault)"]);
    assert.deepEqual(
      await Promise.all(["approve", "tree", "share", "secrets"].map((entry) => descriptionOf(page.locator(`[role="menu"] [data-ovix-nav="${entry}"]`)))),
      ["Create or select a project first", "Create or select a project first", "Create or select a project first", null],
    );
    await page.getByRole("menuitem", { name: "Secrets (SSN vault)" }).click();
    // A screen's code is loaded on its first visit: its pane fills once it has come.
    await page.locator('[data-ovix-pane="secrets"] [data-ovix-screen-body="secrets"]').waitFor({ state: "attached" });
    assert.equal(await page.locator('[data-ovix-pane="secrets"]').isVisible(), true);
    assert.equal(await page.locator('[role="menu"]').count(), 0);
    assert.equal(shell.callsOf("ovix_project_status").length, 0);
    await page.close();
  });

  it("a screen whose code is still on its way says so in its pane, and the screen takes its place", async () => {
    const shell = new ScriptedShell();
    shell.engine["project.list"] = () => engineOk([]);
    const { page, problems } = await harness.open(shell);
    // From here every script the page asks for waits until the test lets it through.
    const heldScripts = [];
    let release = null;
    await page.route("**/*.js", (route) => (release ? route.continue() : heldScripts.push(route)));
    await page.locator('[data-ovix-nav="more"]').click();
    await page.getByRole("menuitem", { name: "Secrets (SSN vault)" }).click();
    const pane = paneOf(page, "secrets");
    const loading = pane.locator('[data-ovix-pane-loading="secrets"]');
    await loading.waitFor();
    assert.equal(await loading.getAttribute("role"), "status");
    assert.equal(await loading.innerText(), "Opening Secrets…");
    assert.equal(await pane.locator("[data-ovix-screen-body], [data-ovix-screen-heading]").count(), 0);
    await until(() => heldScripts.length > 0, "the screen's code asked for");

    release = true;
    await Promise.all(heldScripts.map((route) => route.continue()));
    await pane.locator('[data-ovix-screen-body="secrets"]').waitFor({ state: "attached" });
    assert.equal(await loading.count(), 0);
    await page.waitForFunction(() => document.activeElement?.hasAttribute("data-ovix-screen-heading"));
    assert.equal(await page.evaluate(() => document.activeElement.textContent), "Secrets");
    assert.deepEqual(problems, []);
    await page.close();
  });

  describe("navigation by vault shape", () => {
    const shapes = [
      {
        name: "no people, nothing pending",
        status: {},
        bar: ["Home", "Documents", "Find", "More"],
        menu: ["Approve", "Tree", "Share (family site)", "Secrets (SSN vault)"],
      },
      {
        name: "pending proposals",
        status: { pendingProposals: 2 },
        bar: ["Home", "Documents", "Find", "Approve (2)", "More"],
        menu: ["Tree", "Share (family site)", "Secrets (SSN vault)"],
      },
      {
        name: "people",
        status: { hasPeople: true, indiCount: 3, people: [{ name: "Maria", xref: "@I1@" }] },
        bar: ["Home", "Documents", "Find", "Approve", "Tree", "Share", "Secrets"],
        menu: null,
      },
    ];
    for (const shape of shapes) {
      it(shape.name, async () => {
        const shell = new ScriptedShell();
        shell.engine["project.list"] = projectsListed("fam");
        shell.statusByProject.fam = shape.status;
        const { page } = await harness.open(shell, { localStorage: { "ovix.selectedProjectId": "fam" } });
        await page.locator('[data-ovix-project="fam"]').waitFor();
        await page.waitForFunction((n) => document.querySelectorAll('nav[aria-label="Main"] button').length === n, shape.bar.length);
        assert.deepEqual(await navButtons(page), shape.bar);
        if (shape.menu) {
          await page.locator('[data-ovix-nav="more"]').click();
          if (process.env.OVIX_SCREENSHOTS) await page.screenshot({ path: `${process.env.OVIX_SCREENSHOTS}/more.png` });
          assert.deepEqual(await menuItems(page), shape.menu);
          assert.equal(
            await page.locator('[role="menu"]').getByText("Approve, Tree, Share, and Secrets show here until your tree has people.").count(),
            1,
          );
        } else {
          assert.equal(await page.locator('[data-ovix-nav="more"]').count(), 0);
        }
        if (shape.status.pendingProposals) {
          assert.equal(await page.locator('[data-ovix-nav="approve"]').getAttribute("title"), "2 suggestion(s) waiting");
        }
        assert.equal(shell.callsOf("ovix_project_status")[0].args.projectId, "fam");
        assert.equal(shell.callsOf("ovix_project_status")[0].args.vaultRoot, null);
        await page.close();
      });
    }
  });

  it("a project chosen on Home, the pickers of other screens, and what was typed there across screens", async () => {
    const shell = new ScriptedShell();
    shell.engine["project.list"] = projectsListed("alpha", "beta");
    shell.statusByProject.beta = { hasPeople: true };
    const { page } = await harness.open(shell, { localStorage: { "ovix.vaultRoot": " /home/me/Vault " } });
    const listed = page.locator('[data-ovix-pane="home"] [data-ovix-open-project]');
    await listed.first().waitFor();
    assert.deepEqual(await listed.allTextContents(), ["alpha", "beta"]);
    await page.locator('[data-ovix-open-project="beta"]').click();
    await page.locator('[data-ovix-project="beta"]').waitFor();
    assert.equal(await page.locator('[data-ovix-project="beta"]').getAttribute("title"), "Selected project");
    assert.equal(await page.evaluate(() => localStorage.getItem("ovix.selectedProjectId")), "beta");
    await page.locator('[data-ovix-nav="tree"]').waitFor();
    const lastStatus = shell.callsOf("ovix_project_status").at(-1);
    assert.deepEqual(lastStatus.args, { projectId: "beta", vaultRoot: "/home/me/Vault" });
    assert.ok(shell.requests.every((r) => r.vaultRoot === "/home/me/Vault"));

    // Documents embeds the picker: with a current project it lists no "Choose a project…".
    await page.locator('[data-ovix-nav="inbox"]').click();
    const select = page.locator("#inbox-project");
    await select.waitFor();
    assert.deepEqual(await select.locator("option").allTextContents(), ["alpha", "beta"]);
    assert.equal(await select.inputValue(), "beta");
    // Typing mode there keeps its text across navigation.
    await page.locator('[data-ovix-pane="inbox"]').getByRole("button", { name: "Type a name instead" }).click();
    const typed = page.locator("#inbox-project");
    await typed.fill("  gamma  ");
    await page.locator('[data-ovix-nav="home"]').click();
    assert.equal(await page.locator('[data-ovix-pane="inbox"]').isHidden(), true);
    await page.locator('[data-ovix-nav="inbox"]').click();
    assert.equal(await typed.inputValue(), "  gamma  ");
    await page.locator('[data-ovix-pane="inbox"]').getByRole("button", { name: "Use" }).click();
    await page.locator('[data-ovix-project="gamma"]').waitFor();
    assert.equal(await page.evaluate(() => localStorage.getItem("ovix.selectedProjectId")), "gamma");
    // One listing served every picker (the cache), the engine was asked once.
    assert.equal(shell.requests.filter((r) => r.cmd === "project.list").length, 1);
    await page.close();
  });

  it("the picker types when there is nothing to list", async () => {
    const shell = new ScriptedShell();
    shell.engine["project.list"] = () => engineFail("vault missing");
    // A refused listing keeps the stored project, so Documents and its picker can be opened.
    const { page } = await harness.open(shell, { localStorage: { "ovix.selectedProjectId": "old" } });
    await page.locator('[data-ovix-nav="inbox"]').click();
    const input = page.locator("#inbox-project");
    await page.waitForFunction(() => document.querySelector("#inbox-project")?.getAttribute("placeholder") === "Type the project name");
    // The picker is held while the screen lists the stored project's files (after its note).
    await page.waitForFunction(() => document.querySelector("#inbox-project")?.getAttribute("placeholder") === "Type the project name");
    await until(() => shell.requestsOf("intake.list").length > 0, "the listing of the stored project");
    await settled(page, shell);
    await input.fill("fam");
    await input.press("Enter");
    await page.locator('[data-ovix-project="fam"]').waitFor();
    await page.close();
  });

  it("a screen that needs a project says so when its project is cleared", async () => {
    const shell = new ScriptedShell();
    let answer;
    shell.engine["project.list"] = () => new Promise((resolve) => (answer = resolve));
    const { page } = await harness.open(shell, { localStorage: { "ovix.selectedProjectId": "old" } });
    await page.locator('[data-ovix-nav="inbox"]').click();
    assert.equal(await page.getByText("Select a project on Home first.").count(), 0);
    answer(engineOk([{ project_id: "other" }]));
    await page.getByText("Select a project on Home first.").waitFor();
    assert.equal(await page.locator('[data-ovix-nav="inbox"]').isDisabled(), true);
    assert.equal(await page.locator("[data-ovix-project]").count(), 0);
    // Its picker, with no project current, offers to choose one first.
    const select = page.locator("#inbox-project");
    await select.locator("option").first().waitFor({ state: "attached" });
    assert.deepEqual(await select.locator("option").allTextContents(), ["Choose a project…", "other"]);
    await page.close();
  });

  it("the start-up check never drops a project chosen meanwhile", async () => {
    const shell = new ScriptedShell();
    let answer;
    shell.engine["project.list"] = () => new Promise((resolve) => (answer = resolve));
    const { page } = await harness.open(shell, { localStorage: { "ovix.selectedProjectId": "old" } });
    // Chosen in the picker of Documents while the start-up listing is still under way.
    await page.locator('[data-ovix-nav="inbox"]').click();
    const input = page.locator("#inbox-project");
    assert.equal(await input.getAttribute("placeholder"), "Loading projects…");
    await input.fill("newer");
    await page.getByRole("button", { name: "Use" }).click();
    await page.locator('[data-ovix-project="newer"]').waitFor();
    answer(engineOk([{ project_id: "other" }]));
    await page.locator("#inbox-project option").first().waitFor({ state: "attached" });
    assert.equal(await page.evaluate(() => localStorage.getItem("ovix.selectedProjectId")), "newer");
    assert.equal(await page.locator('[data-ovix-project="newer"]').count(), 1);
    await page.close();
  });

  it("a stored project the engine no longer lists is cleared at start; a refused listing keeps it", async () => {
    const gone = new ScriptedShell();
    gone.engine["project.list"] = projectsListed("other");
    const first = await harness.open(gone, { localStorage: { "ovix.selectedProjectId": "old" } });
    await first.page.waitForFunction(() => localStorage.getItem("ovix.selectedProjectId") === null);
    await first.page.locator('[data-ovix-project]').waitFor({ state: "detached" });
    await first.page.close();

    const refused = new ScriptedShell();
    refused.engine["project.list"] = () => engineFail("engine busy");
    const second = await harness.open(refused, { localStorage: { "ovix.selectedProjectId": "old" } });
    // Home shows the refusal once its own listing has answered.
    await second.page.locator('[data-ovix-pane="home"] [data-ovix-line="error"]').filter({ hasText: "engine busy" }).waitFor();
    await settled(second.page, refused);
    assert.equal(await second.page.evaluate(() => localStorage.getItem("ovix.selectedProjectId")), "old");
    assert.equal(await second.page.locator('[data-ovix-project="old"]').count(), 1);
    await second.page.close();
  });

  it("the chosen project survives a reload", async () => {
    const shell = new ScriptedShell();
    shell.engine["project.list"] = projectsListed("alpha", "beta");
    const { page } = await harness.open(shell);
    await page.locator('[data-ovix-open-project="alpha"]').click();
    await page.locator('[data-ovix-project="alpha"]').waitFor();
    await page.reload();
    await page.locator('[data-ovix-frame="ready"]').waitFor();
    await page.locator('[data-ovix-project="alpha"]').waitFor();
    assert.equal(await page.locator('[data-ovix-current="home"]').count(), 1);
    await page.close();
  });

  it("stays usable in a small window", async () => {
    const shell = new ScriptedShell();
    shell.engine["project.list"] = projectsListed("a-rather-long-family-project-name");
    shell.statusByProject["a-rather-long-family-project-name"] = { hasPeople: true };
    const { page } = await harness.open(shell, {
      localStorage: { "ovix.selectedProjectId": "a-rather-long-family-project-name" },
      viewport: { width: 360, height: 480 },
    });
    await page.locator('[data-ovix-nav="secrets"]').waitFor();
    const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
    assert.ok(overflow <= 0, `page is ${overflow}px wider than the window`);
    await page.locator('[data-ovix-nav="secrets"]').click();
    await page.locator('[data-ovix-pane="secrets"] [data-ovix-screen-body="secrets"]').waitFor({ state: "attached" });
    assert.equal(await page.locator('[data-ovix-pane="secrets"]').isVisible(), true);
    if (process.env.OVIX_SCREENSHOTS) await page.screenshot({ path: `${process.env.OVIX_SCREENSHOTS}/small.png` });
    await page.close();
  });

  it("on Linux sets every text in the desktop's own faces, naming none that it lacks", async () => {
    const shell = new ScriptedShell();
    shell.engine["project.list"] = projectsListed("fam");
    const { page } = await harness.open(shell);
    await paneOf(page, "home").locator('[data-ovix-open-project="fam"]').waitFor();
    const faces = await page.evaluate(() => [...new Set([...document.querySelectorAll("body *")].map((e) => getComputedStyle(e).fontFamily))].sort());
    assert.deepEqual(faces, ["monospace", "sans-serif", "serif"]);
    await page.close();
  });

  it("what is scrolled to stops below the bar at the top, one row high or two", async () => {
    const shell = new ScriptedShell();
    const { page } = await harness.open(shell, { project: "fam", status: { hasPeople: true, indiCount: 2 } });
    await openScreen(page, "inbox");
    const heading = paneOf(page, "inbox").locator("h1").first();
    for (const viewport of [
      { width: 1024, height: 720 },
      { width: 800, height: 600 },
    ]) {
      await page.setViewportSize(viewport);
      // The page follows the bar's new height once the resize has been drawn.
      await page.waitForFunction(
        () => document.documentElement.style.getPropertyValue("--ovix-header-height") === `${document.querySelector("header.ovix-header").offsetHeight}px`,
      );
      await page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
      await heading.evaluate((h) => h.scrollIntoView({ block: "start", behavior: "instant" }));
      const [bar, shown] = await Promise.all([page.locator("header.ovix-header").boundingBox(), heading.boundingBox()]);
      assert.ok(shown.y >= bar.y + bar.height - 0.5, `at ${viewport.width} px the heading starts at ${shown.y}, under the bar that ends at ${bar.y + bar.height}`);
      assert.ok(shown.y <= bar.y + bar.height + 1, `at ${viewport.width} px the heading starts at ${shown.y}, not right below the bar`);
    }
    await page.close();
  });

  it("no screen scrolls sideways at 800 px, and no table cell spills into the next, whatever the length of the names, labels and paths it shows", async () => {
    const long = "Italia, Catanzaro, Stato Civile (Archivio di Stato), 1809-1942, Sellia Marina, Nati Matrimoni Morti Cittadinanze";
    const path = `/home/me/OvixVault/projects/fam/share/dist/${"sellia-marina-".repeat(8)}`;
    const id = "a".repeat(64);
    const shell = new ScriptedShell();
    shell.engine["project.list"] = projectsListed("fam", id);
    shell.engine["find.plan"] = () =>
      engineOk({
        subjects: [
          {
            person: { name: `Giuseppe ${"Rossi".repeat(10)}`, surname: "Rossi", place: long, birth_year: 1895 },
            open_urls: [{ label: long, url: "https://antenati.cultura.gov.it/?n=1" }],
          },
        ],
      });
    shell.engine["intake.list"] = () =>
      engineOk({ project_id: "fam", items: [{ sha256: "ab".repeat(32), filename: `${"certificato_di_nascita_".repeat(6)}.jpg`, kind: "image", declared_tier: "primary" }] });
    shell.engine["truth.review"] = () =>
      engineOk([{ proposal_id: `prop_${"x".repeat(60)}`, xref: "@I1@", display_name: `Giuseppe ${"Rossi".repeat(12)}`, fact: { tag: "BIRT", date: "1895", place: long } }]);
    shell.engine["vault.secret.registry"] = () => engineOk([{ secret_id: `sec_${"f".repeat(60)}`, person_xref: `@I${"1".repeat(40)}@`, kind: "alien_registration", last4: "6789" }]);
    shell.engine["share.build"] = () => engineOk({ path });
    shell.engine["share.accessStatus"] = () => engineOk({ gated: true, emails: [`${"giuseppe.rossi.".repeat(4)}@example-family-domain.org`], local_emails: [] });
    shell.engine["share.cfCheck"] = () => engineOk({ ok: false, hint: "x".repeat(200) });
    answerPreviews(shell, `http://127.0.0.1:41000/${"tree/".repeat(20)}`);
    const { page } = await harness.open(shell, {
      project: "fam",
      status: { hasPeople: true, indiCount: 2, pendingProposals: 1 },
      viewport: { width: 800, height: 600 },
    });
    const shows = {
      home: () => paneOf(page, "home").locator(`[data-ovix-open-project="${id}"]`).waitFor(),
      inbox: () => paneOf(page, "inbox").getByText("certificato_di_nascita_", { exact: false }).first().waitFor(),
      approve: () => paneOf(page, "approve").locator("[data-ovix-proposal]").waitFor(),
      tree: async () => {
        await paneOf(page, "tree").getByRole("button", { name: "Build & open tree" }).click();
        await lineOf(page, "tree", "status").waitFor();
      },
      research: () => paneOf(page, "research").getByRole("button", { name: `Open ${long}` }).waitFor(),
      share: async () => {
        await paneOf(page, "share").getByRole("button", { name: "Build & open tree" }).click();
        await lineOf(page, "share", "status").waitFor();
        await paneOf(page, "share").getByText("giuseppe.rossi.", { exact: false }).first().waitFor();
      },
      secrets: () => paneOf(page, "secrets").locator("[data-ovix-secret]").waitFor(),
    };
    for (const [screen, shown] of Object.entries(shows)) {
      await openScreen(page, screen);
      await shown();
      // The collapsed parts open too: what they hold must fit as well.
      await paneOf(page, screen).locator("details").evaluateAll((all) => all.forEach((d) => (d.open = true)));
      const wide = await page.evaluate((pane) => {
        const width = document.documentElement.clientWidth;
        const past = [...document.querySelectorAll(`[data-ovix-pane="${pane}"] *`)].filter((e) => e.getBoundingClientRect().right > width + 0.5);
        const spilled = [...document.querySelectorAll(`[data-ovix-pane="${pane}"] [role="cell"]`)].filter((c) => c.scrollWidth > c.clientWidth + 1);
        return {
          overflow: document.documentElement.scrollWidth - width,
          past: past.slice(0, 3).map((e) => `${e.tagName} ${e.textContent.slice(0, 60)}`),
          spilled: spilled.slice(0, 3).map((c) => c.textContent.slice(0, 60)),
        };
      }, screen);
      assert.deepEqual(wide, { overflow: 0, past: [], spilled: [] }, screen);
    }
    await page.close();
  });
});
