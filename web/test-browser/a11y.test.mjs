// Accessibility of the built page: every screen, in the states a user meets (empty, with data,
// with its error and status lines, menus and dialogs open, long lists scrolled), checked with
// axe-core against the WCAG 2.1 A and AA rules and the rules on headings and landmarks, in the
// light and the dark colour scheme, and measured for what axe leaves out: the contrast of the
// disabled controls' text in both schemes, every text's size, which texts are drawn in the
// monospace face, that the screen's title is its strongest heading, and that every placeholder
// fits in its field in a window 1024 and 800 px wide. A failure lists every problem with where it
// is.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { describe } from "node:test";
import { ScriptedShell, engineFail, engineOk, harnessForTests, it, lineOf, openScreen, paneOf, projectsListed, until } from "./harness.mjs";
import { checklistAnswer, planOfTwo } from "./fixtures.mjs";
import { PRODUCT_WEB_ORIGIN } from "./server.mjs";

const AXE_SOURCE = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

/** WCAG 2.1 A and AA, and the structure rules that a screen reader's user navigates by. */
const AXE_OPTIONS = {
  runOnly: {
    type: "tag",
    values: ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa"],
  },
  rules: {
    "heading-order": { enabled: true },
    "page-has-heading-one": { enabled: true },
    "landmark-one-main": { enabled: true },
    "landmark-unique": { enabled: true },
    "landmark-no-duplicate-banner": { enabled: true },
    "landmark-no-duplicate-main": { enabled: true },
    "landmark-banner-is-top-level": { enabled: true },
    "landmark-main-is-top-level": { enabled: true },
    region: { enabled: true },
    "empty-heading": { enabled: true },
    "empty-table-header": { enabled: true },
    "aria-dialog-name": { enabled: true },
  },
  resultTypes: ["violations"],
};

/** What axe does not rate, measured by this test itself: see faintDisabled and typeProblems. */
const MIN_CONTRAST = 4.5;
const MIN_TEXT_PX = 14;

/** Texts that may be smaller than MIN_TEXT_PX, each with its reason. */
const SMALL_KEPT = [
  { selector: "[data-ovix-tagline]", why: "the brand's tagline beside the product name is decoration, in small capitals" },
  { selector: "[data-ovix-support-fallback] textarea", why: "Home's support report box is drawn at 0.85 rem in the frame's look" },
];

/**
 * What may be drawn in the monospace face: text fields, code and preformatted text, the chips,
 * and the controls that show project ids. Everything else (file names, people's names, labels,
 * buttons, the other lists) is in the interface face.
 */
const MONO_KEPT = [
  { selector: "input, textarea, code, pre, .ovix-chip", why: "the frame's look draws text fields, ids and chips in the monospace face" },
  { selector: "[id$='-project'], [data-ovix-open-project], [data-ovix-secrets-project]", why: "the project pickers and Home's project list show project ids" },
  { selector: "[data-ovix-share='invites'] span", why: "Share's invite list is drawn as chips" },
];

/**
 * In the page: every visible disabled control whose text has less than `min` contrast with what
 * it is drawn on, as "where: ratio". Colours are composed the way the page paints them (each
 * ancestor's background over the one below, then the control's own, then its text; the opacity
 * of the control and its ancestors blends all of it with what lies behind) on a 1-pixel canvas,
 * so that every colour syntax the styles use is read alike. The navigation's entries are drawn
 * at 45 % opacity by the frame's look and are left out.
 */
function faintDisabled(min) {
  const canvas = document.createElement("canvas");
  canvas.width = canvas.height = 1;
  const ctx = canvas.getContext("2d", { willReadFrequently: true });
  const paint = (colours) => {
    ctx.globalAlpha = 1;
    ctx.fillStyle = "#ffffff";
    ctx.fillRect(0, 0, 1, 1);
    for (const c of colours) {
      ctx.fillStyle = c;
      ctx.fillRect(0, 0, 1, 1);
    }
    return [...ctx.getImageData(0, 0, 1, 1).data.slice(0, 3)];
  };
  const luminance = (rgb) =>
    rgb.map((v) => v / 255).map((v) => (v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4)).reduce((sum, v, i) => sum + v * [0.2126, 0.7152, 0.0722][i], 0);
  const contrast = (a, b) => {
    const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (hi + 0.05) / (lo + 0.05);
  };
  const blend = (top, below, alpha) => top.map((v, i) => v * alpha + below[i] * (1 - alpha));
  const where = (el) => `${el.tagName.toLowerCase()} "${(el.textContent || el.value || el.placeholder || "").trim().slice(0, 40)}"`;
  const faint = [];
  for (const el of document.querySelectorAll("button:disabled, input:disabled, select:disabled, textarea:disabled")) {
    if (el.closest(".ovix-nav-btn") || !el.checkVisibility({ visibilityProperty: true })) continue;
    if (el.type === "checkbox" || el.type === "radio") continue;
    const shown = el.tagName === "BUTTON" ? el.textContent.trim() : el.value || el.placeholder;
    if (!shown) continue;
    const chain = [];
    for (let a = el.parentElement; a; a = a.parentElement) chain.unshift(a);
    const behind = paint(chain.map((a) => getComputedStyle(a).backgroundColor));
    const style = getComputedStyle(el);
    const ink = el.tagName !== "BUTTON" && !el.value ? getComputedStyle(el, "::placeholder").color : style.color;
    const own = paint([...chain.map((a) => getComputedStyle(a).backgroundColor), style.backgroundColor]);
    const text = paint([...chain.map((a) => getComputedStyle(a).backgroundColor), style.backgroundColor, ink]);
    const opacity = [el, ...chain].reduce((o, a) => o * Number(getComputedStyle(a).opacity), 1);
    const ratio = contrast(blend(text, behind, opacity), blend(own, behind, opacity));
    if (ratio < min) faint.push(`${where(el)}: ${ratio.toFixed(2)}:1`);
  }
  return faint;
}

/**
 * In the page: every visible text under `minPx` (its element's computed size, form controls by
 * their own), and every visible text in the monospace face, but for the elements matched by the
 * selectors of `small` and `mono`.
 */
function typeProblems({ minPx, small, mono }) {
  const problems = [];
  const where = (el, shown) => `${el.tagName.toLowerCase()}${el.className && typeof el.className === "string" ? `.${el.className.trim().split(/\s+/).join(".")}` : ""} "${shown.trim().slice(0, 40)}"`;
  const kept = (el, selectors) => selectors.some((s) => el.closest(s));
  const look = (el, shown) => {
    if (!el.checkVisibility({ visibilityProperty: true, opacityProperty: true })) return;
    const box = el.getBoundingClientRect();
    if (box.width <= 1 || box.height <= 1) return;
    const style = getComputedStyle(el);
    const px = parseFloat(style.fontSize);
    if (px < minPx - 0.01 && !kept(el, small)) problems.push(`text at ${px.toFixed(2)} px: ${where(el, shown)}`);
    if (/monospace/i.test(style.fontFamily) && !kept(el, mono)) problems.push(`text in the monospace face: ${where(el, shown)}`);
  };
  const seen = new Set();
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const el = node.parentElement;
    if (!el || seen.has(el) || node.data.trim() === "" || el.closest("option, script, style")) continue;
    seen.add(el);
    look(el, node.data);
  }
  for (const el of document.querySelectorAll("input, select, textarea")) {
    if (el.type === "checkbox" || el.type === "radio" || el.type === "hidden") continue;
    look(el, el.value || el.placeholder || el.getAttribute("aria-label") || "");
  }
  return problems;
}

/**
 * In the page: every visible heading that is drawn as large as the shown screen's title or
 * heavier than it. The title is the page's one first-level heading and the first thing a user
 * reads of a screen; a panel's heading below it must not look stronger.
 */
function headingProblems() {
  const title = [...document.querySelectorAll("[data-ovix-screen-heading]")].find((h) => h.checkVisibility());
  if (!title) return [];
  const size = (el) => parseFloat(getComputedStyle(el).fontSize);
  const weight = (el) => Number(getComputedStyle(el).fontWeight);
  const problems = [];
  for (const h of document.querySelectorAll("h1, h2, h3, h4, h5, h6")) {
    if (h === title || !h.checkVisibility()) continue;
    if (size(h) >= size(title) || weight(h) > weight(title)) {
      problems.push(
        `heading "${h.textContent.trim().slice(0, 40)}" (${size(h)} px, weight ${weight(h)}) as strong as the title "${title.textContent.trim()}" (${size(title)} px, weight ${weight(title)})`,
      );
    }
  }
  return problems;
}

/**
 * In the page: every visible field whose placeholder is wider than the room inside it (a text
 * field draws it on one line and cuts it), or, for a text box, taller than its rows (it wraps
 * there). The placeholder is measured in the face and size its field draws it in.
 */
function cutPlaceholders() {
  const ctx = document.createElement("canvas").getContext("2d");
  const cut = [];
  for (const el of document.querySelectorAll("input[placeholder], textarea[placeholder]")) {
    if (el.placeholder === "" || !el.checkVisibility({ visibilityProperty: true })) continue;
    const box = getComputedStyle(el);
    const ink = getComputedStyle(el, "::placeholder");
    const width = el.clientWidth - parseFloat(box.paddingLeft) - parseFloat(box.paddingRight);
    const where = `${el.tagName.toLowerCase()}${el.id ? `#${el.id}` : ""} "${el.placeholder.replace(/\n/g, " / ")}"`;
    if (el.tagName === "INPUT") {
      ctx.font = `${ink.fontStyle} ${ink.fontWeight} ${ink.fontSize} ${ink.fontFamily}`;
      const needed = ctx.measureText(el.placeholder).width;
      if (needed > width + 0.5) cut.push(`placeholder cut: ${where} needs ${needed.toFixed(0)} px, has ${width.toFixed(0)} px`);
      continue;
    }
    const copy = document.createElement("div");
    Object.assign(copy.style, {
      position: "absolute",
      visibility: "hidden",
      width: `${width}px`,
      font: ink.font,
      lineHeight: box.lineHeight,
      whiteSpace: "pre-wrap",
      overflowWrap: box.overflowWrap,
    });
    copy.textContent = el.placeholder;
    document.body.append(copy);
    const needed = copy.getBoundingClientRect().height;
    copy.remove();
    const height = el.clientHeight - parseFloat(box.paddingTop) - parseFloat(box.paddingBottom);
    if (needed > height + 0.5) cut.push(`placeholder cut: ${where} needs ${needed.toFixed(0)} px of height, has ${height.toFixed(0)} px`);
  }
  return cut;
}

/** The window sizes every state is measured at for its placeholders: the usual one and the smallest. */
const WINDOW_SIZES = [
  { width: 1024, height: 720 },
  { width: 800, height: 600 },
];

const harness = harnessForTests();

/** One violation as a line of the failure: where, which rule, and what axe says of each element. */
function describeViolation(state, scheme, v) {
  const nodes = v.nodes.map((n) => `      ${n.target.join(" ")}\n        ${n.failureSummary.split("\n").slice(1).join("; ").trim()}`);
  return `  [${state} · ${scheme}] ${v.id} (${v.impact}): ${v.help}\n${nodes.join("\n")}`;
}

/**
 * Collects the violations of the states of one screen; `done()` fails with all of them at once.
 * Besides axe's, each state is measured for what axe does not rate: the disabled controls'
 * contrast in both schemes, the type, the headings and the placeholders at both window sizes
 * (faintDisabled, typeProblems, headingProblems, cutPlaceholders); a problem of these that several
 * states share is listed once, under the first.
 * Transitions are turned off so that the colours axe reads are the ones the state settles on.
 * Axe cannot read a text's background through a background image, so the two that the page
 * paints are taken away while it checks: the page's faint glows (at most 8 % of a colour over the
 * background; the muted text keeps 4.7:1 over the strongest), the buttons' texture (drawn at
 * size 0 by this theme) and the drop-down lists' arrow.
 */
function checker(page) {
  const found = [];
  const measured = new Map();
  const measure = (state, problems) => {
    for (const p of problems) if (!measured.has(p)) measured.set(p, state);
  };
  let ready = false;
  return {
    async check(state) {
      if (!ready) {
        await page.addStyleTag({ content: `*, *::before, *::after { transition: none !important; animation: none !important; }
            body, .btn, .select { background-image: none !important; }` });
        await page.evaluate(AXE_SOURCE);
        ready = true;
      }
      for (const scheme of ["light", "dark"]) {
        await page.emulateMedia({ colorScheme: scheme });
        const violations = await page.evaluate((options) => window.axe.run(document, options).then((r) => r.violations), AXE_OPTIONS);
        found.push(...violations.map((v) => describeViolation(state, scheme, v)));
        measure(state, (await page.evaluate(faintDisabled, MIN_CONTRAST)).map((c) => `${scheme}: disabled control ${c}`));
      }
      await page.emulateMedia({ colorScheme: "light" });
      const kept = { small: SMALL_KEPT.map((k) => k.selector), mono: MONO_KEPT.map((k) => k.selector) };
      measure(state, await page.evaluate(typeProblems, { minPx: MIN_TEXT_PX, ...kept }));
      measure(state, await page.evaluate(headingProblems));
      const shown = page.viewportSize();
      for (const size of WINDOW_SIZES) {
        await page.setViewportSize(size);
        measure(state, (await page.evaluate(cutPlaceholders)).map((p) => `${size.width} px: ${p}`));
      }
      await page.setViewportSize(shown);
    },
    done() {
      const all = [...found, ...[...measured].map(([problem, state]) => `  [${state}] ${problem}`)];
      assert.ok(all.length === 0, `${all.length} problem(s):\n${all.join("\n")}`);
    },
  };
}

/** Opens every collapsed section of a screen, so that what it holds is checked too. */
const openSections = (page, screen) =>
  paneOf(page, screen).evaluate((pane) => {
    for (const d of pane.querySelectorAll("details")) d.open = true;
  });

/** Waits until a screen shows its error line ("error") or its status line ("status"). */
const ok = (page, screen, line) => lineOf(page, screen, line).waitFor();

/** Scrolls a long list's box half-way down and waits until the entries there are drawn. */
async function scrollHalfway(pane) {
  const box = pane.locator("[data-ovix-window]");
  const setSize = await box.evaluate((el) => {
    el.scrollTop = (el.scrollHeight - el.clientHeight) / 2;
    return Number(el.querySelector("[aria-setsize]").getAttribute("aria-setsize"));
  });
  await box.locator(`[aria-posinset="${Math.floor(setSize / 2)}"]`).waitFor();
}

/** Waits until no action of Find runs. */
const findIdle = (pane) => pane.locator("[data-ovix-spinner]").waitFor({ state: "detached" });

/** A find plan with two people; the second has a next action and links of every kind. */
const FIND_PLAN = planOfTwo();

/** A citizenship checklist with a red flag and documents in three states. */
const CHECKLIST = checklistAnswer({ paths: { playbook_dir: "/v/alpha/playbook", citizenship_md: "/v/alpha/playbook/CITIZENSHIP.md" } });

describe("accessibility", () => {
  it("Home and the frame: empty, with projects, its lines, the engine banner, the update, the More menu", async () => {
    const shell = new ScriptedShell();
    shell.commands.ovix_engine_status = () => ({ ok: false, tier: "missing", via: null, program: null, error: "ovix not found" });
    // A newer kit on the product's site: the update banner shows.
    const manifest = `${PRODUCT_WEB_ORIGIN}/kit/latest.json`;
    await harness.context.route(manifest, (route) =>
      route.fulfill({ status: 200, contentType: "application/json", headers: { "Access-Control-Allow-Origin": "*" }, body: JSON.stringify({ version: "9.0.0", build: 99 }) }),
    );
    const { page } = await harness.open(shell);
    const a = checker(page);
    const home = paneOf(page, "home");
    await home.getByText("No projects yet — start with my-family above.").waitFor();
    await page.locator("[data-ovix-engine-banner]").waitFor();
    // The update check runs a moment after the start: the newer kit is answered until it has come.
    await page.locator("[data-ovix-update-banner]").waitFor();
    await harness.context.unroute(manifest);
    await a.check("home: no projects, engine missing, update");

    shell.commands.ovix_engine_status = undefined;
    shell.engine["project.list"] = projectsListed("fam", "rossi", "bianchi");
    await home.getByRole("button", { name: "Check again" }).click();
    await page.locator("[data-ovix-engine-banner]").waitFor({ state: "detached" });
    await home.getByRole("button", { name: "Refresh" }).click();
    await home.locator('[data-ovix-open-project="fam"]').click();
    await home.locator('[data-ovix-panel="who"]').waitFor();
    await openSections(page, "home");
    await ok(page, "home", "status");
    await a.check("home: projects, a project chosen, status line");

    await home.locator("#project-id").fill("Not An Id");
    await home.locator("#project-id").press("Enter");
    await ok(page, "home", "error");
    await a.check("home: error line");

    await page.locator('[data-ovix-nav="more"]').click();
    await page.locator('[role="menu"]').waitFor();
    await a.check("More menu open");

    await page.keyboard.press("Escape");
    shell.commands.ovix_project_status = () => {
      throw "This tree is too large to show in this window: 5,812,345 people take 186.2 MB, and the window takes at most 32 MB.";
    };
    await home.locator('[data-ovix-open-project="rossi"]').click();
    await page.getByRole("alert").filter({ hasText: "This tree is too large to show in this window" }).waitFor();
    await a.check("the frame: a tree too large to show");
    a.done();
    await page.close();
  });

  it("Documents: empty, with files, a document open, a long paste, the assistive panel, its lines", async () => {
    const shell = new ScriptedShell();
    shell.engine["intake.list"] = () => engineOk({ items: [] });
    shell.engine["intake.read"] = () => engineFail("no note yet");
    shell.engine["find.plan"] = () => engineOk({ subjects: [] });
    const { page } = await harness.open(shell, { project: "rossi" });
    const a = checker(page);
    await openScreen(page, "inbox");
    const pane = paneOf(page, "inbox");
    await pane.locator("[data-ovix-files]").getByText("Empty — save a note or add files.").waitFor();
    await ok(page, "inbox", "status");
    await a.check("documents: no files");

    shell.engine["intake.list"] = () => engineFail("intake folder unreadable");
    await pane.getByRole("button", { name: "Refresh list" }).click();
    await ok(page, "inbox", "error");
    await a.check("documents: listing failed, error line");

    // A traceback is folded to its last line; the whole is one click away.
    shell.engine["intake.list"] = () => engineFail('Traceback (most recent call last):\n  File "ovix/cli.py", line 12, in main\n    run()\nPermissionError: intake folder unreadable');
    await pane.getByRole("button", { name: "Refresh list" }).click();
    await lineOf(page, "inbox", "error").locator("summary").waitFor();
    await a.check("documents: a folded failure");
    await lineOf(page, "inbox", "error").locator("summary").click();
    await a.check("documents: a failure unfolded");

    shell.engine["intake.list"] = () =>
      engineOk({
        items: [
          { sha256: "aaa111", filename: "what-i-know.txt", kind: "text", declared_tier: "family_private" },
          { sha256: "bbb222", filename: "Atto 1895.JPG", kind: "photo", declared_tier: "family_private" },
        ],
      });
    // A link opened from Find with "Open & check" is waiting to be checked.
    await page.evaluate(() =>
      sessionStorage.setItem(
        "ovix.assistiveFind.pending.v1",
        JSON.stringify({ url: "https://antenati.cultura.gov.it/?q=Rossi", label: "Antenati · Rossi", projectId: "rossi", at: Date.now() }),
      ),
    );
    await openScreen(page, "home");
    await openScreen(page, "inbox");
    await pane.getByRole("button", { name: "Refresh list" }).click();
    await pane.locator('[data-ovix-file="bbb222"]').waitFor();
    await pane.locator("[data-ovix-assistive]").waitFor();
    await pane.locator('[data-ovix-file="bbb222"]').getByRole("button", { name: "What does this say?" }).click();
    await pane.locator('[data-ovix-work="document"]').waitFor();
    await pane.getByLabel("Paste FamilySearch or Ancestry result text").fill(`Maria Rossi\nBirth: 6 May 1895 in Sellia\n${"Notes from the parish. ".repeat(60)}`);
    await pane.locator("[data-ovix-find-row]").waitFor();
    await pane.getByLabel("Search in paste text").fill("parish");
    await openSections(page, "inbox");
    await a.check("documents: files, assistive panel, a document open, a long paste searched");
    a.done();
    await page.close();
  });

  it("Approve: empty, with suggestions and their evidence, its lines, a long queue scrolled", async () => {
    const shell = new ScriptedShell();
    let queue = [];
    shell.engine["truth.review"] = () => queue;
    shell.engine["truth.packet"] = () =>
      engineOk({
        packet_id: "ep_1",
        person_refs: ["@I1@"],
        claim: { fact: "BIRT", date: "1923", place: "Bari" },
        portal: "antenati",
        source: { ref: "ark:/12148/x1" },
        path: "/v/fam/packets/ep_1",
      });
    queue = engineOk([]);
    const people = Array.from({ length: 50 }, (_, i) => ({ name: `Giuseppe${i + 1} Rossi`, xref: `@I${i + 1}@` }));
    const { page } = await harness.open(shell, { project: "fam", status: { hasPeople: true, people } });
    const a = checker(page);
    await openScreen(page, "approve");
    const pane = paneOf(page, "approve");
    await pane.locator('[data-ovix-queue-read="read"]').waitFor();
    await a.check("approve: empty queue");

    queue = engineFail("review folder unreadable");
    await pane.getByRole("button", { name: "Refresh" }).click();
    await ok(page, "approve", "error");
    await a.check("approve: queue unread, error line");

    queue = engineOk([
      { proposal_id: "prop_new", creates_indi: true, display_name: "Anna Rossi", xref: "@I1@", fact: { tag: "BIRT", date: "12 MAR 1923", place: "Bari" }, evidence_packet_id: "ep_1" },
      { proposal_id: "prop_rec", xref: "@I2@", fact: { tag: "DEAT", date: "1980" } },
      { proposal_id: "prop_hint", xref: "@HINT3@", fact: { tag: "BIRT" } },
    ]);
    await pane.getByRole("button", { name: "Refresh" }).click();
    await pane.locator('[data-ovix-proposal="prop_new"]').getByRole("button", { name: "View evidence" }).click();
    await pane.locator("[data-ovix-evidence]").waitFor();
    await ok(page, "approve", "status");
    await a.check("approve: suggestions, evidence open, status line");

    queue = engineOk(
      Array.from({ length: 3000 }, (_, i) => ({ proposal_id: `prop_${i + 1}`, xref: `@I${(i % 50) + 1}@`, fact: { tag: "BIRT", date: "1890" }, evidence_packet_id: `ep_${i + 1}` })),
    );
    await pane.getByRole("button", { name: "Refresh" }).click();
    await lineOf(page, "approve", "status").getByText("3000 suggestion(s) waiting").waitFor();
    await scrollHalfway(pane);
    await a.check("approve: a long queue scrolled half-way");
    a.done();
    await page.close();
  });

  it("Tree: an empty tree, a tree with people, its lines, the project typed instead of chosen", async () => {
    const shell = new ScriptedShell();
    shell.engine["share.build"] = () => engineFail("no truth.ged yet");
    shell.commands.ovix_preview_local_dist = () => "http://127.0.0.1:41000/tree/";
    shell.commands.ovix_open_local_url = () => null;
    const { page } = await harness.open(shell, { project: "fam", status: { pendingProposals: 1 } });
    const a = checker(page);
    await openScreen(page, "tree");
    const pane = paneOf(page, "tree");
    await pane.locator('[data-ovix-tree="empty"]').waitFor();
    await a.check("tree: empty");

    shell.statusByProject.fam = { hasPeople: true, indiCount: 3 };
    await openScreen(page, "home");
    await openScreen(page, "tree");
    await pane.locator('[data-ovix-tree="empty"]').waitFor({ state: "detached" });
    await pane.getByRole("button", { name: "Build & open tree" }).click();
    await ok(page, "tree", "error");
    await a.check("tree: people, error line");

    shell.engine["share.build"] = () => engineOk({ path: "/v/fam/share/dist" });
    await pane.getByRole("button", { name: "Build & open tree" }).click();
    await ok(page, "tree", "status");
    await pane.locator('[data-ovix-tree="opened"]').waitFor();
    await a.check("tree: built and opened, status line");

    await pane.getByRole("button", { name: "Type a name instead" }).click();
    await pane.locator('[data-ovix-picker="typing"]').waitFor();
    await a.check("tree: the project picker in typing mode");
    a.done();
    await page.close();
  });

  it("Find: before links, with links, its lines, the sample-line checklist, the citizenship checklist", async () => {
    const shell = new ScriptedShell();
    shell.engine["find.plan"] = () => engineOk({ subject_count: 0, subjects: [] });
    shell.engine["citizenship.status"] = () => engineOk({ documents: [] });
    shell.commands.ovix_open_research_url = () => {
      throw "gio failed: no handler";
    };
    const { page } = await harness.open(shell, { project: "alpha", status: { hasPeople: true, people: [{ name: "Giuseppe Bianchi", xref: "@I1@" }] } });
    const a = checker(page);
    await openScreen(page, "research");
    const pane = paneOf(page, "research");
    await pane.locator("[data-ovix-screen-body]").waitFor();
    await ok(page, "research", "error");
    await findIdle(pane);
    await openSections(page, "research");
    await a.check("find: nobody to search for yet, error line, sections open");

    shell.engine["find.plan"] = () => FIND_PLAN;
    await pane.getByRole("button", { name: "Build search links" }).click();
    await lineOf(page, "research", "status").getByText("Ready · 2 people", { exact: false }).waitFor();
    await pane.getByRole("button", { name: "Open Ellis Island passengers" }).click();
    await ok(page, "research", "error");
    shell.engine["find.checklist"] = () => engineOk([{ id: "r1", text: "Nati 1890 · n. 12", label: "birth_register", action: "transkribus_queue", checks: { ok: true } }]);
    await pane.getByRole("button", { name: "Check sample lines" }).click();
    await pane.locator('[data-ovix-checklist-row="r1"]').waitFor();
    await openSections(page, "research");
    await a.check("find: links, sample lines, error and status lines");

    // The checklist of tasks answers a long plan: it shows in the scrolling preview. Ancestry can
    // only be practised: its real search is disabled, with the reason beside it.
    shell.engine["playbook.plan"] = () =>
      engineOk({ tasks: Array.from({ length: 40 }, (_, i) => ({ task_id: `task_${i + 1}`, portal: i % 2 ? "fs" : "antenati", query: { surname: "Bianchi" } })) });
    await pane.getByRole("button", { name: "Make checklist" }).click();
    await pane.locator("[data-ovix-preview]").waitFor();
    await findIdle(pane);
    await pane.locator("#research-portal").selectOption("ancestry");
    await pane.locator("[data-ovix-disabled-reason]").getByText("Ancestry is practice-mode only").waitFor();
    await a.check("find: the checklist of tasks in the preview, Ancestry's real search disabled");

    await pane.locator("#research-portal").selectOption("fs");
    await pane.locator("#research-task").waitFor();
    await a.check("find: FamilySearch with its task file");

    // The handwriting panel's people picker open on a search, its one match marked.
    await pane.getByRole("combobox", { name: "Who is this record about?" }).fill("gius");
    await pane.getByRole("option", { name: "Giuseppe Bianchi (@I1@)" }).waitFor();
    await a.check("find: the people picker open on a search");
    await page.keyboard.press("Escape");

    shell.engine["citizenship.checklist"] = () => engineOk(CHECKLIST);
    await pane.getByRole("button", { name: "Build citizenship checklist" }).click();
    await pane.locator("[data-ovix-checklist-result]").waitFor();
    await openSections(page, "research");
    await a.check("find: citizenship checklist built");
    a.done();
    await page.close();
  });

  it("Share: before anything, its lines, invites, a built preview", async () => {
    const shell = new ScriptedShell();
    shell.engine["share.cfCheck"] = () => engineOk({ ok: false, hint: "wrangler login" });
    shell.engine["share.accessStatus"] = () => engineOk({ gated: false, emails: [], local_emails: [], reason: "no_app" });
    shell.engine["share.build"] = () => engineOk({ path: "/v/fam/share/dist" });
    shell.engine["share.accessPlan"] = (req) => engineOk({ emails: req.args.emails, dry_run: true, domain: "ovix-fam.pages.dev" });
    shell.commands.ovix_preview_local_dist = () => "http://127.0.0.1:41000/";
    shell.commands.ovix_open_local_url = () => null;
    const { page } = await harness.open(shell, { project: "fam", status: { hasPeople: true, indiCount: 2 } });
    const a = checker(page);
    await openScreen(page, "share");
    const pane = paneOf(page, "share");
    await until(() => shell.requestsOf("share.cfCheck").length > 0 && shell.requestsOf("share.accessStatus").length > 0);
    await pane.locator('[data-ovix-setup-row="pending"]').first().waitFor();
    await a.check("share: account not connected");

    await pane.getByRole("button", { name: "Check first" }).click();
    await ok(page, "share", "error");
    await a.check("share: error line");

    await pane.locator("#share-email").fill("anna@example.org");
    await pane.locator("#share-email").press("Enter");
    await pane.locator("#share-email").fill("marco@example.org");
    await pane.locator("#share-email").press("Enter");
    await pane.getByRole("button", { name: "Preview invite list" }).click();
    await pane.locator('[data-ovix-share="plan"]').waitFor();
    await pane.getByRole("button", { name: "Build & open tree" }).click();
    await ok(page, "share", "status");
    await pane.locator('[data-ovix-share="built"]').waitFor();
    await a.check("share: invites, plan, preview built, status line");
    a.done();
    await page.close();
  });

  it("Secrets: no projects, the registry, the passphrase dialog, a revealed value, its lines", async () => {
    const shell = new ScriptedShell();
    shell.engine["project.list"] = () => engineOk([]);
    shell.commands["plugin:dialog|message"] = () => "Yes";
    shell.commands.ovix_issue_confirm_token = () => "tok-1";
    shell.engine["vault.secret.registry"] = () =>
      engineOk([
        { secret_id: "sec_0123456789abcdef", person_xref: "@I1@", kind: "ssn", last4: "6789" },
        { secret_id: "sec_ffff", person_xref: "@I2@", kind: "other", last4: "12" },
      ]);
    shell.engine["vault.secret.reveal"] = () => engineOk({ raw: "555336789" });
    const { page } = await harness.open(shell);
    const a = checker(page);
    await openScreen(page, "secrets");
    const pane = paneOf(page, "secrets");
    await lineOf(page, "secrets", "status").getByText("No projects in vault", { exact: false }).waitFor();
    await a.check("secrets: no projects");

    shell.engine["project.list"] = () => engineFail("vault folder missing");
    await pane.getByRole("button", { name: "Refresh projects" }).click();
    await ok(page, "secrets", "error");
    await a.check("secrets: error line");

    shell.engine["project.list"] = () => engineOk([{ project_id: "fam" }, { project_id: "other" }]);
    await pane.getByRole("button", { name: "Refresh projects" }).click();
    await pane.locator('[data-ovix-secret="sec_ffff"]').waitFor();
    await a.check("secrets: the registry");

    await pane.locator('[data-ovix-secret="sec_0123456789abcdef"]').getByRole("button", { name: "Reveal…" }).click();
    await page.locator("dialog[data-ovix-passphrase]").waitFor();
    await a.check("secrets: passphrase dialog open");

    await page.locator("dialog[data-ovix-passphrase] input").fill("horse battery staple");
    await page.locator("dialog[data-ovix-passphrase] input").press("Enter");
    await pane.locator("[data-ovix-secrets-revealed]").waitFor();
    await ok(page, "secrets", "status");
    await a.check("secrets: a value revealed, status line");
    a.done();
    await page.close();
  });
});
