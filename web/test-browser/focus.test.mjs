// The keyboard's focus and what comes into view, in the built page with real key events: the new
// screen's heading after a navigation, the More menu's keys, the focus coming back after a busy
// action, the panels an action opens brought into view at 800x600, and a whole journey through
// the screens by keyboard alone with the focus always on something seen.
import assert from "node:assert/strict";
import { describe } from "node:test";
import { ScriptedShell, engineFail, engineOk, harnessForTests, held, it, lineOf, paneOf, settled, until } from "./harness.mjs";
import { planOfTwo } from "./fixtures.mjs";

const harness = harnessForTests();

const SMALL = { width: 800, height: 600 };

/**
 * What has the focus: a short description, whether it is drawn whole inside the window (below the
 * bar, unless it is in the bar; to the pixel the page scrolls by) and whether it shows its ring.
 */
const focusState = (page) =>
  page.evaluate(() => {
    const el = document.activeElement;
    if (!el || el === document.body || el === document.documentElement) return { lost: true, what: "the body", seen: false };
    const box = el.getBoundingClientRect();
    const header = document.querySelector("header");
    const top = header && !header.contains(el) ? header.getBoundingClientRect().bottom - 1 : 0;
    const seen = box.width > 0 && box.height > 0 && box.top >= top - 1 && box.left >= -1 && box.bottom <= innerHeight + 1 && box.right <= innerWidth + 1;
    const what = `${el.tagName.toLowerCase()} "${(el.getAttribute("aria-label") ?? el.textContent ?? "").trim().slice(0, 50)}"`;
    return { lost: false, what, seen, visibleRing: el.matches(":focus-visible") };
  });

/** Fails unless the focus is on something drawn inside the window. */
async function assertFocusSeen(page, step) {
  const state = await focusState(page);
  assert.ok(!state.lost && state.seen, `${step}: the focus is on ${state.what}${state.lost ? "" : ", not seen whole"}`);
}

/** Waits until the focused element matches the selector. */
const focusOn = (page, selector) => page.waitForFunction((s) => document.activeElement?.matches(s) === true, selector);

/** Presses Tab (or Shift+Tab) until the element (a selector or a locator) has the focus. */
async function tabTo(page, target, { back = false, limit = 80 } = {}) {
  const element = typeof target === "string" ? page.locator(target) : target;
  for (let presses = 0; presses < limit; presses++) {
    if (await element.evaluate((el) => el === document.activeElement)) return;
    await page.keyboard.press(back ? "Shift+Tab" : "Tab");
  }
  assert.fail(`Tab never reached ${element}; the focus is on ${(await focusState(page)).what}`);
}

const heading = (screen) => `[data-ovix-pane="${screen}"] [data-ovix-screen-heading]`;

/** Whether an element is seen whole in the window (to the pixel the page scrolls by). */
const inWindow = (locator) =>
  locator.evaluate((el) => {
    const box = el.getBoundingClientRect();
    return box.height > 0 && box.top >= -1 && box.bottom <= innerHeight + 1;
  });

describe("focus after a navigation", () => {
  it("goes to the new screen's heading: a bar button, a More entry, Find opened from Home; not at the start", async () => {
    const shell = new ScriptedShell();
    shell.engine["intake.read"] = () => engineOk({});
    shell.engine["intake.list"] = () => engineOk({ items: [] });
    shell.engine["find.plan"] = () => engineOk({ subject_count: 0, subjects: [] });
    shell.engine["citizenship.status"] = () => engineOk({ documents: [] });
    shell.engine["project.list"] = () => engineOk([{ project_id: "fam" }]);
    shell.engine["vault.secret.registry"] = () => engineOk([]);
    shell.commands.ovix_stage_text_note = () => "/tmp/ovix-note-1-what-i-know.txt";
    shell.engine["intake.add"] = () => engineOk({ added: 1 });
    const { page } = await harness.open(shell, { project: "fam" });
    await settled(page, shell);
    assert.equal((await focusState(page)).lost, true, "nothing takes the focus when the page starts");

    await page.locator('[data-ovix-nav="inbox"]').focus();
    await page.keyboard.press("Enter");
    await focusOn(page, heading("inbox"));
    await assertFocusSeen(page, "Documents opened from the bar");
    assert.equal((await focusState(page)).visibleRing, true, "the heading shows that it has the focus");

    await page.locator('[data-ovix-nav="more"]').focus();
    await page.keyboard.press("Enter");
    await focusOn(page, '[role="menuitem"]');
    await page.keyboard.press("End");
    await focusOn(page, '[role="menuitem"][data-ovix-nav="secrets"]');
    await page.keyboard.press("Enter");
    await focusOn(page, heading("secrets"));
    await assertFocusSeen(page, "Secrets opened from More");

    await page.locator('[data-ovix-nav="home"]').focus();
    await page.keyboard.press("Space");
    await focusOn(page, heading("home"));
    await page.locator("#find-name").focus();
    await page.keyboard.type("Maria Rossi");
    await page.keyboard.press("Tab");
    await page.keyboard.type("Napoli");
    await tabTo(page, "[data-ovix-who-find]:enabled");
    await page.keyboard.press("Enter");
    await focusOn(page, heading("research"));
    await assertFocusSeen(page, "Find opened from Home");
    // Find, now open, builds its links by itself: the heading keeps the focus meanwhile.
    await page.waitForFunction(() => sessionStorage.getItem("ovix.autoFindOnce") === null);
    await settled(page, shell);
    await focusOn(page, heading("research"));
    await page.close();
  });
});

describe("the More menu", () => {
  /** The menu's entries: label, focused, in the tab order. */
  const entries = (page) =>
    page.locator('[role="menu"] [role="menuitem"]').evaluateAll((items) =>
      items.map((b) => `${b.textContent}${b === document.activeElement ? " *" : ""}${b.tabIndex === 0 ? "" : " (-1)"}`),
    );
  const more = '[data-ovix-nav="more"]';

  it("opens on the first or last entry; arrows move and wrap, Home/End, Escape and Tab close it; the page never scrolls", async () => {
    const shell = new ScriptedShell();
    const { page } = await harness.open(shell, { project: "fam", viewport: SMALL });
    await page.locator(more).focus();
    // Scrolled a little, so that a key the menu failed to take would move the page.
    await page.evaluate(() => window.scrollTo(0, 40));
    const scrolled = await page.evaluate(() => window.scrollY);
    assert.ok(scrolled > 0, "Home scrolls at 800x600");
    await page.keyboard.press("ArrowDown");
    await focusOn(page, '[role="menuitem"][data-ovix-nav="approve"]');
    assert.equal(await page.locator(more).getAttribute("aria-expanded"), "true");
    assert.deepEqual(await entries(page), ["Approve *", "Tree (-1)", "Share (family site) (-1)", "Secrets (SSN vault) (-1)"]);
    const steps = [
      ["ArrowDown", ["Approve (-1)", "Tree *", "Share (family site) (-1)", "Secrets (SSN vault) (-1)"]],
      ["End", ["Approve (-1)", "Tree (-1)", "Share (family site) (-1)", "Secrets (SSN vault) *"]],
      ["ArrowDown", ["Approve *", "Tree (-1)", "Share (family site) (-1)", "Secrets (SSN vault) (-1)"]],
      ["ArrowUp", ["Approve (-1)", "Tree (-1)", "Share (family site) (-1)", "Secrets (SSN vault) *"]],
      ["Home", ["Approve *", "Tree (-1)", "Share (family site) (-1)", "Secrets (SSN vault) (-1)"]],
      ["ArrowUp", ["Approve (-1)", "Tree (-1)", "Share (family site) (-1)", "Secrets (SSN vault) *"]],
    ];
    for (const [key, want] of steps) {
      await page.keyboard.press(key);
      await page.waitForFunction((w) => document.activeElement?.textContent === w, want.find((e) => e.endsWith(" *")).slice(0, -2));
      assert.deepEqual(await entries(page), want, `after ${key}`);
    }
    assert.equal(await page.evaluate(() => window.scrollY), scrolled, "the arrows, Home and End moved in the menu, not the page");

    await page.keyboard.press("Escape");
    await page.locator('[role="menu"]').waitFor({ state: "detached" });
    await focusOn(page, more);
    assert.equal(await page.locator(more).getAttribute("aria-expanded"), "false");

    await page.keyboard.press("ArrowUp");
    await focusOn(page, '[role="menuitem"][data-ovix-nav="secrets"]');
    await page.keyboard.press("Tab");
    await page.locator('[role="menu"]').waitFor({ state: "detached" });
    const afterTab = await focusState(page);
    assert.ok(!afterTab.lost && afterTab.what !== 'button "More"', `Tab went on past the menu, to ${afterTab.what}`);

    // Enter and Space open it on the first entry too; the hint describes the menu.
    await page.locator(more).focus();
    await page.keyboard.press("Space");
    await focusOn(page, '[role="menuitem"][data-ovix-nav="approve"]');
    const described = await page.locator('[role="menu"]').evaluate((menu) => document.getElementById(menu.getAttribute("aria-describedby"))?.textContent);
    assert.equal(described, "Approve, Tree, Share, and Secrets show here until your tree has people.");
    await page.keyboard.press("Escape");
    await focusOn(page, more);
    await page.keyboard.press("Enter");
    await focusOn(page, '[role="menuitem"][data-ovix-nav="approve"]');
    await page.close();
  });

  it("without a project the keys pass over the disabled entries", async () => {
    const shell = new ScriptedShell();
    const { page } = await harness.open(shell);
    await page.locator(more).focus();
    await page.keyboard.press("ArrowDown");
    await focusOn(page, '[role="menuitem"][data-ovix-nav="secrets"]');
    for (const key of ["ArrowDown", "ArrowUp", "Home", "End"]) {
      await page.keyboard.press(key);
      assert.deepEqual(await entries(page), ["Approve (-1)", "Tree (-1)", "Share (family site) (-1)", "Secrets (SSN vault) *"], `after ${key}`);
    }
    await page.keyboard.press("Enter");
    await focusOn(page, heading("secrets"));
    await page.close();
  });
});

describe("focus after a busy action", () => {
  /** Presses Enter on a button that the run disables, and waits until the page has taken the focus off it. */
  async function startRun(page, button) {
    await button.focus();
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => document.activeElement === document.body);
  }

  const cases = [
    {
      name: "Tree's Build & open tree",
      screen: "tree",
      command: "share.build",
      answer: engineOk({ path: "/v/fam/share/dist" }),
      button: (pane) => pane.getByRole("button", { name: "Build & open tree" }),
      done: (pane) => pane.locator('[data-ovix-tree="opened"]').waitFor(),
    },
    {
      name: "Find's Build search links",
      screen: "research",
      command: "find.plan",
      answer: engineOk({ subject_count: 1, subjects: [{ person: { name: "Maria Rossi", surname: "Rossi", place: "Lucca", birth_year: 1901 }, open_urls: [] }] }),
      button: (pane) => pane.getByRole("button", { name: /^(Build search links|Rebuild links)$/ }),
      done: (pane) => pane.getByRole("button", { name: "Rebuild links" }).and(pane.locator(":enabled")).waitFor(),
    },
  ];

  for (const c of cases) {
    it(`${c.name}: the focus comes back to the button, unless the user moved it meanwhile`, async () => {
      const shell = new ScriptedShell();
      shell.engine["find.plan"] = () => engineOk({ subject_count: 0, subjects: [] });
      shell.engine["citizenship.status"] = () => engineOk({ documents: [] });
      shell.commands.ovix_preview_local_dist = () => "http://127.0.0.1:41000/tree/";
      shell.commands.ovix_open_local_url = () => null;
      const { page } = await harness.open(shell, { project: "fam", status: { hasPeople: true, indiCount: 2 } });
      await page.locator(`[data-ovix-nav="${c.screen}"]`).focus();
      await page.keyboard.press("Enter");
      await focusOn(page, heading(c.screen));
      const pane = paneOf(page, c.screen);
      await c.button(pane).and(pane.locator(":enabled")).waitFor();
      await settled(page, shell);

      let run = held();
      shell.engine[c.command] = run.handler;
      await startRun(page, c.button(pane));
      run.release(c.answer);
      await c.done(pane);
      await settled(page, shell);
      assert.equal(await c.button(pane).evaluate((b) => b === document.activeElement), true, `focus on ${(await focusState(page)).what}`);
      await assertFocusSeen(page, c.name);

      // Moved to the bar while the run goes on: it stays there.
      run = held();
      shell.engine[c.command] = run.handler;
      await startRun(page, c.button(pane));
      await page.keyboard.press("Shift+Tab");
      const moved = await focusState(page);
      assert.equal(moved.lost, false);
      run.release(c.answer);
      await c.done(pane);
      await settled(page, shell);
      assert.deepEqual(await focusState(page), moved);
      await page.close();
    });
  }
});

describe("focus after an action that removes its control", () => {
  it("a suggestion rejected by keyboard: the focus goes to the same button of the card now at its place", async () => {
    const shell = new ScriptedShell();
    let queue = ["prop_1", "prop_2", "prop_3"].map((id, i) => ({ proposal_id: id, xref: `@I${i + 1}@`, fact: { tag: "BIRT", date: "1890" } }));
    shell.engine["truth.review"] = () => engineOk(queue);
    shell.engine["truth.reject"] = (req) => {
      queue = queue.filter((p) => p.proposal_id !== req.args.proposalId);
      return engineOk({ rejected: req.args.proposalId });
    };
    const { page } = await harness.open(shell, { project: "fam", status: { hasPeople: true, people: [{ name: "Maria Rossi", xref: "@I1@" }] } });
    await page.locator('[data-ovix-nav="approve"]').focus();
    await page.keyboard.press("Enter");
    await focusOn(page, heading("approve"));
    const pane = paneOf(page, "approve");
    await pane.locator('[data-ovix-proposal="prop_3"]').waitFor();
    await tabTo(page, pane.locator('[data-ovix-proposal="prop_2"]').getByRole("button", { name: "Reject" }));
    await page.keyboard.press("Enter");
    await lineOf(page, "approve", "status").getByText("Rejected prop_2").waitFor();
    await settled(page, shell);
    await focusOn(page, '[data-ovix-proposal="prop_3"] button');
    assert.equal(await page.evaluate(() => document.activeElement.textContent), "Reject");
    await assertFocusSeen(page, "suggestion rejected");
    await page.close();
  });
});

describe("what an action opens comes into view (800x600)", () => {
  const proposals = Array.from({ length: 6 }, (_, i) => ({
    proposal_id: `prop_${i + 1}`,
    xref: `@I${i + 1}@`,
    fact: { tag: "BIRT", date: `${1890 + i}` },
    evidence_packet_id: `ep_${i + 1}`,
  }));
  const packet = (req) => engineOk({ packet_id: req.args.packetId, person_refs: ["@I1@"], claim: { fact: "BIRT", date: "1890" }, path: `/v/fam/packets/${req.args.packetId}` });
  const scrollY = (page) => page.evaluate(() => window.scrollY);
  /** Where the page stands once a scroll of the wheel has ended (the same over three frames). */
  const scrollEnded = (page) =>
    page.evaluate(async () => {
      const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
      for (let same = 0, last = window.scrollY, frames = 0; same < 3; frames++) {
        if (frames > 600) throw new Error(`timed out waiting for the scroll to end (still moving at ${window.scrollY})`);
        await frame();
        same = window.scrollY === last ? same + 1 : 0;
        last = window.scrollY;
      }
      return window.scrollY;
    });
  const viewEvidence = (pane, id) => pane.locator(`[data-ovix-proposal="${id}"]`).getByRole("button", { name: "View evidence" });

  async function openApprove() {
    const shell = new ScriptedShell();
    shell.engine["truth.review"] = () => engineOk(proposals);
    shell.engine["truth.packet"] = packet;
    shell.commands.ovix_reveal_path = () => null;
    const { page } = await harness.open(shell, { project: "fam", viewport: SMALL, status: { hasPeople: true, people: [{ name: "Maria Rossi", xref: "@I1@" }] } });
    await page.locator('[data-ovix-nav="approve"]').focus();
    await page.keyboard.press("Enter");
    await focusOn(page, heading("approve"));
    await paneOf(page, "approve").locator('[data-ovix-proposal="prop_6"]').waitFor({ state: "attached" });
    await settled(page, shell);
    return { shell, page, pane: paneOf(page, "approve") };
  }

  it("Approve's evidence: scrolled into view with its heading focused; not when the user scrolled while it was read", async () => {
    const { shell, page, pane } = await openApprove();
    await tabTo(page, viewEvidence(pane, "prop_1"));
    await page.keyboard.press("Enter");
    const evidenceHeading = pane.locator("[data-ovix-evidence] h2");
    await evidenceHeading.filter({ hasText: "ep_1" }).waitFor();
    await focusOn(page, "[data-ovix-evidence] h2");
    assert.equal(await inWindow(evidenceHeading), true, "the evidence's heading is in the window");
    assert.ok(await scrollY(page) > 0, "the page was scrolled to it");
    await assertFocusSeen(page, "evidence opened");

    // Another packet, read while the user scrolls the page back up with the wheel.
    await page.evaluate(() => window.scrollTo(0, 0));
    const read = held();
    shell.engine["truth.packet"] = read.handler;
    await tabTo(page, viewEvidence(pane, "prop_2"), { back: true });
    await page.keyboard.press("Enter");
    await page.mouse.move(400, 300);
    await page.mouse.wheel(0, 120);
    await page.waitForFunction(() => window.scrollY > 0);
    const kept = await scrollEnded(page);
    read.release(packet({ args: { packetId: "ep_2" } }));
    await evidenceHeading.filter({ hasText: "ep_2" }).waitFor();
    await settled(page, shell);
    assert.equal(await scrollY(page), kept, "the page stays where the user scrolled it");
    assert.equal(await evidenceHeading.evaluate((h) => h === document.activeElement), false);
    await page.close();
  });

  it("a line the action changes below the fold is scrolled in with the control kept in view; after a scroll of the user it is not", async () => {
    const { shell, page, pane } = await openApprove();
    await tabTo(page, viewEvidence(pane, "prop_1"));
    await page.keyboard.press("Enter");
    await focusOn(page, "[data-ovix-evidence] h2");
    await tabTo(page, pane.getByRole("button", { name: "Reveal folder" }));
    const status = lineOf(page, "approve", "status");
    // The user has scrolled so that the button is at the bottom of the window and the line below it.
    await pane.getByRole("button", { name: "Reveal folder" }).evaluate((b) => window.scrollBy(0, b.getBoundingClientRect().bottom - innerHeight + 8));
    assert.equal(await inWindow(status), false);
    await page.keyboard.press("Enter");
    await status.getByText("Evidence file shown in").waitFor();
    assert.equal(await inWindow(status), true, "the status line came into view");
    await assertFocusSeen(page, "folder shown");

    // The next time the file manager fails, and the user scrolls up while it is asked.
    const reveal = held();
    shell.commands.ovix_reveal_path = async () => {
      await reveal.handler();
      throw "no file manager";
    };
    await page.keyboard.press("Enter");
    await page.mouse.move(400, 300);
    // The wheel may have scrolled the page by the time it resolves: where it stood is read before.
    const before = await scrollY(page);
    await page.mouse.wheel(0, -200);
    await page.waitForFunction((y) => window.scrollY < y, before);
    const kept = await scrollEnded(page);
    reveal.release();
    const error = lineOf(page, "approve", "error");
    await error.getByText("no file manager").waitFor();
    await settled(page, shell);
    assert.equal(await inWindow(error), false);
    assert.equal(await scrollY(page), kept, "a line changed after the user scrolled leaves the page where it is");
    await page.close();
  });

  it("the citizenship checklist: its Building line comes into view with the focus, then its result, focused on its pathway", async () => {
    const shell = new ScriptedShell();
    shell.engine["project.list"] = () => engineOk([{ project_id: "fam" }]);
    shell.engine["find.plan"] = () => engineOk({ subject_count: 1, subjects: [{ person: { name: "Maria Rossi" }, open_urls: [] }] });
    shell.engine["citizenship.status"] = () => engineOk({ documents: [] });
    const answer = held();
    shell.engine["citizenship.checklist"] = answer.handler;
    const { page } = await harness.open(shell, { project: "fam", viewport: SMALL, status: { hasPeople: true } });
    await page.locator('[data-ovix-nav="research"]').focus();
    await page.keyboard.press("Enter");
    await focusOn(page, heading("research"));
    const find = paneOf(page, "research");
    await find.getByText("Advanced — citizenship checklist, document pipeline, handwriting practice").click();
    const build = find.getByRole("button", { name: "Build citizenship checklist" });
    await build.and(find.locator(":enabled")).waitFor();
    await settled(page, shell);
    await build.focus();
    await page.keyboard.press("Enter");
    // The button is off while the checklist is built; the line saying so, far below it, is where the focus goes.
    const status = lineOf(page, "research", "status");
    await status.filter({ hasText: "Building the checklist…" }).waitFor();
    await focusOn(page, '[data-ovix-pane="research"] [data-ovix-line="status"]');
    assert.equal(await inWindow(status), true, "the Building line is in the window");
    await assertFocusSeen(page, "checklist building");
    answer.release(
      engineOk({
        pathway: { id: "JS_ADMIN_CONSULATE", title: "Jure sanguinis — consulate", venue: "Consulate" },
        triage: { red_flags: [], soft_flags: [], disclaimer: "Not legal advice." },
        documents: [{ doc_id: "DOC_IT_BIRTH", title: "Italian birth act", status: "needed" }],
        stages: [{ step: 1, title: "Collect", done_when: "all ordered" }],
        paths: { playbook_dir: "/v/fam/playbook" },
      }),
    );
    await find.locator("[data-ovix-checklist-result]").waitFor();
    await focusOn(page, "[data-ovix-pathway]");
    await settled(page, shell);
    assert.equal(await inWindow(find.locator("[data-ovix-pathway]")), true, "the result's pathway is in the window");
    await assertFocusSeen(page, "checklist built");

    // A status changed in the result redraws it without moving the page or the focus.
    const select = find.getByLabel("Status for DOC_IT_BIRTH");
    await select.scrollIntoViewIfNeeded();
    await select.focus();
    const before = await scrollY(page);
    shell.engine["citizenship.status"] = () => engineOk({ documents: [{ doc_id: "DOC_IT_BIRTH", title: "Italian birth act", status: "requested" }] });
    await select.selectOption("requested");
    await until(() => shell.requestsOf("citizenship.status").some((r) => r.args.docId === "DOC_IT_BIRTH"), "the status saved");
    await settled(page, shell);
    // Off while the status is saved, the list takes the focus back once it is on again.
    await focusOn(page, '[aria-label="Status for DOC_IT_BIRTH"]');
    assert.equal(await scrollY(page), before);
    await page.close();
  });

  it("Share's Check first: its answer comes into view, and takes the focus when the button leaves it", async () => {
    const shell = new ScriptedShell();
    shell.engine["project.list"] = () => engineOk([{ project_id: "fam" }]);
    shell.engine["share.cfCheck"] = () => engineOk({ ok: true, hint: "" });
    shell.engine["share.accessStatus"] = () => engineOk({ gated: false, emails: [], local_emails: [], reason: "no_app" });
    const deploy = held();
    shell.engine["share.deploy"] = deploy.handler;
    const { page } = await harness.open(shell, { project: "fam", viewport: SMALL, status: { hasPeople: true, indiCount: 2 } });
    await page.locator('[data-ovix-nav="share"]').focus();
    await page.keyboard.press("Enter");
    await focusOn(page, heading("share"));
    const share = paneOf(page, "share");
    await until(() => shell.requestsOf("share.cfCheck").length > 0, "the account check");
    await settled(page, shell);
    await tabTo(page, share.getByRole("button", { name: "Check first", exact: true }));
    await page.keyboard.press("Enter");
    await until(() => shell.requestsOf("share.deploy").length === 1, "the dry run");
    deploy.release(engineOk({ url: "https://ovix-fam.pages.dev", dry_run: true }));
    const status = lineOf(page, "share", "status");
    await status.filter({ hasText: "Looks good — will be at https://ovix-fam.pages.dev (nothing uploaded yet)" }).waitFor();
    await settled(page, shell);
    assert.equal(await inWindow(status), true, "the answer is in the window");
    await assertFocusSeen(page, "publish checked");
    await page.close();
  });

  it("Find's Rebuild links: the Building line, far below the button, comes into view with the focus, and the outcome", async () => {
    const shell = new ScriptedShell();
    shell.engine["project.list"] = () => engineOk([{ project_id: "fam" }]);
    shell.engine["citizenship.status"] = () => engineOk({ documents: [] });
    shell.engine["intake.read"] = () => engineOk({});
    shell.engine["find.plan"] = () => planOfTwo();
    const { page } = await harness.open(shell, { project: "fam", viewport: SMALL, status: { hasPeople: true } });
    await page.locator('[data-ovix-nav="research"]').focus();
    await page.keyboard.press("Enter");
    await focusOn(page, heading("research"));
    const find = paneOf(page, "research");
    const rebuild = find.getByRole("button", { name: "Rebuild links", exact: true });
    await rebuild.and(find.locator(":enabled")).waitFor();
    await settled(page, shell);
    const plans = shell.requestsOf("find.plan").length;
    const plan = held();
    shell.engine["find.plan"] = plan.handler;
    await tabTo(page, rebuild);
    await page.keyboard.press("Enter");
    const status = lineOf(page, "research", "status");
    await status.filter({ hasText: "Building search links…" }).waitFor();
    await focusOn(page, '[data-ovix-pane="research"] [data-ovix-line="status"]');
    assert.equal(await inWindow(status), true, "the Building line is in the window");
    await assertFocusSeen(page, "links building");
    await until(() => shell.requestsOf("find.plan").length > plans, "the plan request");
    plan.release(planOfTwo());
    await status.filter({ hasNotText: "Building search links…" }).waitFor();
    await settled(page, shell);
    assert.equal(await inWindow(status), true, "the outcome is in the window");
    await assertFocusSeen(page, "links built");
    await page.close();
  });

  it("Documents' What does this say?: the working panel comes into view and its heading takes the focus", async () => {
    const shell = new ScriptedShell();
    shell.engine["project.list"] = () => engineOk([{ project_id: "fam" }]);
    shell.engine["find.plan"] = () => engineOk({ subjects: [] });
    shell.engine["intake.read"] = () => engineFail("no note yet");
    shell.engine["intake.list"] = () =>
      engineOk({
        items: Array.from({ length: 6 }, (_, i) => ({ sha256: `sha${i}`, filename: `Atto ${1890 + i}.JPG`, kind: "photo", declared_tier: "family_private" })),
      });
    const { page } = await harness.open(shell, { project: "fam", viewport: SMALL });
    await page.locator('[data-ovix-nav="inbox"]').focus();
    await page.keyboard.press("Enter");
    await focusOn(page, heading("inbox"));
    const docs = paneOf(page, "inbox");
    const row = docs.locator('[data-ovix-file="sha0"]');
    await row.waitFor();
    await settled(page, shell);
    await tabTo(page, row.getByRole("button", { name: "What does this say?" }));
    await page.keyboard.press("Enter");
    await docs.locator('[data-ovix-work="document"]').waitFor();
    // The heading is what a screen reader announces: the focus is on it.
    await focusOn(page, '[data-ovix-work="document"] h2');
    assert.equal(await page.evaluate(() => document.activeElement?.textContent), "What does this say?");
    assert.equal(await inWindow(docs.locator('[data-ovix-work="document"] h2')), true);
    await assertFocusSeen(page, "document opened");
    await page.close();
  });

  it("Secrets' revealed value with a long registry: scrolled into view with its heading focused", async () => {
    const shell = new ScriptedShell();
    shell.commands["plugin:dialog|message"] = () => "Yes";
    shell.commands.ovix_issue_confirm_token = () => "tok-1";
    shell.engine["project.list"] = () => engineOk([{ project_id: "fam" }]);
    const registry = Array.from({ length: 40 }, (_, i) => ({ secret_id: `sec_${String(i).padStart(4, "0")}`, person_xref: `@I${i + 1}@`, kind: "ssn", last4: "6789" }));
    shell.engine["vault.secret.registry"] = () => engineOk(registry);
    shell.engine["vault.secret.reveal"] = () => engineOk({ raw: "555336789" });
    const { page } = await harness.open(shell, { project: "fam", viewport: SMALL, status: { hasPeople: true } });
    await page.locator('[data-ovix-nav="secrets"]').focus();
    await page.keyboard.press("Enter");
    await focusOn(page, heading("secrets"));
    const pane = paneOf(page, "secrets");
    await pane.locator('[data-ovix-secret="sec_0000"]').waitFor();
    await settled(page, shell);
    await tabTo(page, '[data-ovix-secret="sec_0000"] button');
    await page.keyboard.press("Enter");
    await focusOn(page, "dialog[data-ovix-passphrase] input");
    await page.keyboard.type("horse battery staple");
    await page.keyboard.press("Enter");
    const revealed = pane.locator("[data-ovix-secrets-revealed]");
    await revealed.waitFor();
    await focusOn(page, "[data-ovix-secrets-revealed] h2");
    assert.equal(await inWindow(pane.locator("[data-ovix-revealed-value]")), true, "the revealed value is in the window");
    await assertFocusSeen(page, "value revealed");
    await page.close();
  });
});

describe("a journey by keyboard alone", () => {
  it("Home → create → who → Find → Documents → Approve → Tree → checklist → Secrets → Share, the focus always seen", async () => {
    const shell = new ScriptedShell();
    const project = "my-family";
    let listed = [];
    let queue = [{ proposal_id: "prop_1", creates_indi: true, display_name: "Maria Rossi", xref: "@I1@", fact: { tag: "BIRT", date: "1901", place: "Lucca" }, evidence_packet_id: "ep_1" }];
    shell.engine["project.list"] = () => engineOk(listed.map((id) => ({ project_id: id })));
    shell.engine["project.new"] = () => {
      listed = [project];
      return engineOk({ project_id: project });
    };
    shell.engine["intake.read"] = () => engineOk({});
    shell.commands.ovix_stage_text_note = () => "/tmp/ovix-note-1-what-i-know.txt";
    shell.engine["intake.add"] = () => engineOk({ added: 1 });
    shell.engine["intake.list"] = () => engineOk({ items: [{ sha256: "aaa111", filename: "what-i-know.txt", kind: "text", declared_tier: "family_private" }] });
    shell.engine["find.plan"] = () =>
      engineOk({
        subject_count: 1,
        paths: { playbook_dir: "/v/my-family/playbook" },
        subjects: [{ person: { name: "Maria Rossi", surname: "Rossi", place: "Lucca", birth_year: 1901 }, open_urls: [{ label: "Antenati · browse Lucca", url: "https://antenati.cultura.gov.it/?localita=Lucca", ladder: "browse" }] }],
      });
    shell.engine["citizenship.status"] = () => engineOk({ documents: [] });
    shell.engine["citizenship.checklist"] = () =>
      engineOk({
        schema_version: 1,
        pathway: { id: "JS_ADMIN_CONSULATE", title: "Jure sanguinis — consulate", venue: "Consulate" },
        triage: { red_flags: [], soft_flags: [], disclaimer: "Not legal advice." },
        documents: [{ doc_id: "DOC_IT_BIRTH", title: "Italian birth act", status: "needed" }],
        stages: [{ step: 1, title: "Collect", done_when: "all ordered" }],
        paths: { playbook_dir: "/v/my-family/playbook" },
        find_context: { subject_count: 1 },
      });
    shell.engine["truth.review"] = () => engineOk(queue);
    shell.engine["truth.packet"] = () => engineOk({ packet_id: "ep_1", person_refs: ["@I1@"], claim: { fact: "BIRT", date: "1901", place: "Lucca" }, path: "/v/my-family/packets/ep_1" });
    shell.engine["truth.approve"] = () => {
      queue = [];
      shell.statusByProject[project] = { hasPeople: true, indiCount: 1, people: [{ name: "Maria Rossi", xref: "@I1@" }] };
      return engineOk({ approved: "prop_1" });
    };
    shell.commands["plugin:dialog|message"] = () => "Yes";
    shell.commands.ovix_issue_confirm_token = () => "tok-1";
    shell.engine["share.build"] = () => engineOk({ path: "/v/my-family/share/dist" });
    shell.commands.ovix_preview_local_dist = () => "http://127.0.0.1:41000/";
    shell.commands.ovix_open_local_url = () => null;
    shell.engine["share.cfCheck"] = () => engineOk({ ok: true, hint: "" });
    shell.engine["share.accessStatus"] = () => engineOk({ gated: false, emails: [], local_emails: [], reason: "no_app" });
    shell.engine["vault.secret.registry"] = () => engineOk([{ secret_id: "sec_0123456789abcdef", person_xref: "@I1@", kind: "ssn", last4: "6789" }]);
    shell.engine["vault.secret.reveal"] = () => engineOk({ raw: "555336789" });

    const { page, problems } = await harness.open(shell, { viewport: SMALL });
    const step = async (name, done) => {
      await done();
      await settled(page, shell);
      await assertFocusSeen(page, name);
    };
    const press = (key) => page.keyboard.press(key);
    /** Back to the bar (Shift+Tab) and a screen's button there, or its entry in More. */
    const open = async (screen) => {
      const inBar = page.locator(`nav[aria-label="Main"] > [data-ovix-nav="${screen}"]`);
      if ((await inBar.count()) > 0) {
        await tabTo(page, inBar, { back: true });
      } else {
        await tabTo(page, '[data-ovix-nav="more"]', { back: true });
        await press("ArrowDown");
        const entry = page.locator(`[role="menuitem"][data-ovix-nav="${screen}"]`);
        const items = await page.locator('[role="menuitem"]').count();
        for (let presses = 0; !(await entry.evaluate((el) => el === document.activeElement)); presses++) {
          assert.ok(presses < items, `ArrowDown went round More's ${items} entries without reaching ${screen}`);
          await press("ArrowDown");
        }
      }
      await press("Enter");
      await focusOn(page, heading(screen));
    };
    const home = paneOf(page, "home");

    await step("Home: a project created", async () => {
      await tabTo(page, home.getByRole("button", { name: "Start with my-family" }));
      await press("Enter");
      await home.locator('[data-ovix-panel="who"]').waitFor();
    });
    await step("Home: who fields filled, Find opened", async () => {
      await tabTo(page, "#find-name");
      await page.keyboard.type("Maria Rossi");
      await tabTo(page, "#find-year");
      await page.keyboard.type("1901");
      await tabTo(page, "[data-ovix-who-find]:enabled");
      await press("Enter");
      await focusOn(page, heading("research"));
      await page.waitForFunction(() => sessionStorage.getItem("ovix.autoFindOnce") === null);
    });
    const find = paneOf(page, "research");
    await step("Find: links rebuilt", async () => {
      await find.getByRole("button", { name: "Rebuild links" }).and(find.locator(":enabled")).waitFor();
      await tabTo(page, find.getByRole("button", { name: "Rebuild links" }));
      await press("Enter");
      await find.getByRole("button", { name: "Rebuild links" }).and(find.locator(":enabled")).waitFor();
    });
    await step("Documents: opened, list refreshed", async () => {
      await open("inbox");
      const docs = paneOf(page, "inbox");
      await docs.locator('[data-ovix-file="aaa111"]').waitFor();
      await tabTo(page, docs.getByRole("button", { name: "Refresh list" }));
      await press("Enter");
      await docs.getByRole("button", { name: "Refresh list" }).and(docs.locator(":enabled")).waitFor();
    });
    const approve = paneOf(page, "approve");
    await step("Approve: opened from More, evidence viewed", async () => {
      await open("approve");
      await tabTo(page, approve.getByRole("button", { name: "View evidence" }));
      await press("Enter");
      await focusOn(page, "[data-ovix-evidence] h2");
    });
    await step("Approve: the suggestion added to the tree", async () => {
      await tabTo(page, approve.getByRole("button", { name: "Add to tree" }), { back: true });
      await press("Enter");
      await lineOf(page, "approve", "status").getByText("Added Maria Rossi").waitFor();
      await page.locator('nav[aria-label="Main"] > [data-ovix-nav="tree"]').waitFor();
    });
    await step("Tree: built and opened", async () => {
      await open("tree");
      const tree = paneOf(page, "tree");
      await tabTo(page, tree.getByRole("button", { name: "Build & open tree" }));
      await press("Enter");
      await tree.locator('[data-ovix-tree="opened"]').waitFor();
    });
    await step("Find: the citizenship checklist built", async () => {
      await open("research");
      await tabTo(page, find.getByText("Advanced — citizenship checklist, document pipeline, handwriting practice"));
      await press("Enter");
      await tabTo(page, find.getByRole("button", { name: "Build citizenship checklist" }));
      await press("Enter");
      await find.locator("[data-ovix-checklist-result]").waitFor();
    });
    await step("Secrets: a value revealed", async () => {
      await open("secrets");
      const secrets = paneOf(page, "secrets");
      await tabTo(page, secrets.getByRole("button", { name: "Reveal…" }));
      await press("Enter");
      await focusOn(page, "dialog[data-ovix-passphrase] input");
      await page.keyboard.type("horse battery staple");
      await press("Enter");
      await focusOn(page, "[data-ovix-secrets-revealed] h2");
    });
    await step("Share: opened, the site built for a preview", async () => {
      await open("share");
      const share = paneOf(page, "share");
      await tabTo(page, share.getByRole("button", { name: "Build & open tree" }));
      await press("Enter");
      await share.locator('[data-ovix-share="built"]').waitFor();
    });
    assert.deepEqual(problems, []);
    await page.close();
  });
});
