// Drives the production page in Debian's chromium with the desktop bridge replaced by a
// scripted one: an init script gives the page window.webkit.messageHandlers.ovix, whose
// postMessage is answered here in node.
//
// A screen's browser test (test-browser/<screen>.test.mjs) starts one harness per file, scripts
// the engine's answers on a ScriptedShell, opens the page with a project, goes to its screen and
// reads what the screen shows:
//
//   const harness = await startHarness();
//   const shell = new ScriptedShell();
//   shell.engine["truth.review"] = () => engineOk([...]);
//   const { page } = await harness.open(shell, { project: "fam", status: { hasPeople: true } });
//   await openScreen(page, "approve");
//   await lineOf(page, "approve", "status").waitFor();
//   assert.deepEqual(shell.requestsOf("truth.review").map((r) => r.args), [{}]);
//
// emitShellEvent(page, shell, "ovix://drag-drop", { paths, position }) delivers a shell event to
// the page's subscriptions, as a file drop on the window does. settled(page, shell) waits until
// the page has taken every answer given and drawn it: the point to check that something did not
// happen (a late answer dropped, no call sent), instead of a pause.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { after, before, it as nodeTest } from "node:test";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { PRODUCT_WEB_ORIGIN, TEST_PAGES_WEB_ORIGIN, serveBuild } from "./server.mjs";

/** The production page: web/dist, or the build named by OVIX_WEB_DIST (the program's own, build/web-dist). */
export const DIST = process.env.OVIX_WEB_DIST ? resolve(process.env.OVIX_WEB_DIST) : fileURLToPath(new URL("../dist", import.meta.url));
/** The test pages of test-browser/pages/, each under its folder's name ("/confirm/", "/frame/"). */
export const PAGES_DIST = fileURLToPath(new URL("../dist-pages", import.meta.url));

const CHROMIUM_ARGS = [
  "--headless",
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

/** This kit's own manifest: what the product's site answers unless a test serves another. */
export const CURRENT_MANIFEST = { version: "0.1.14", build: 24 };

export function engineOk(data) {
  return { ok: true, data, meta: { argv: [], exitCode: 0, durationMs: 1 } };
}

export function engineFail(message, code = "OVIX_EXIT") {
  return { ok: false, error: { code, message }, meta: { argv: [], exitCode: 1, durationMs: 1 } };
}

/** An engine answer listing these projects (for "project.list"). */
export const projectsListed =
  (...ids) =>
  () =>
    engineOk(ids.map((id) => ({ project_id: id })));

const DEFAULT_LISTING = () => engineOk([]);

/** The scripted desktop program: answers by command name and records every call. */
export class ScriptedShell {
  constructor() {
    this.calls = [];
    this.commands = {};
    this.engine = {
      "project.list": DEFAULT_LISTING,
    };
    this.statusByProject = {};
    /** How many calls have been answered (each answer then crosses to the page). */
    this.answered = 0;
    this.nextListener = 1;
    /** The page's live subscriptions to shell events: {event, id}. */
    this.listeners = [];
  }

  get requests() {
    return this.calls.filter((c) => c.cmd === "ovix_run").map((c) => c.args.req);
  }

  callsOf(cmd) {
    return this.calls.filter((c) => c.cmd === cmd);
  }

  /** The engine requests sent with this engine command. */
  requestsOf(cmd) {
    return this.requests.filter((r) => r.cmd === cmd);
  }

  async handle(message) {
    if (message?.cmd === SETTLE_MARK) return { ok: true, value: null };
    this.calls.push(message);
    try {
      return { ok: true, value: await this.answer(message) };
    } catch (err) {
      return { ok: false, error: typeof err === "string" ? err : String(err?.message ?? err) };
    } finally {
      this.answered++;
    }
  }

  async answer({ cmd, args }) {
    if (this.commands[cmd]) return this.commands[cmd](args);
    switch (cmd) {
      case "plugin:event|listen": {
        const id = this.nextListener++;
        this.listeners.push({ event: args.event, id });
        return id;
      }
      case "plugin:event|unlisten":
        this.listeners = this.listeners.filter((l) => l.id !== args.eventId);
        return null;
      case "ovix_engine_status":
        return { ok: true, tier: "ready", via: "PATH", program: "/usr/bin/ovix", error: null };
      case "ovix_project_status": {
        const s = this.statusByProject[args.projectId] ?? {};
        return {
          hasPeople: false,
          hasTruth: false,
          indiCount: 0,
          pendingProposals: 0,
          people: [],
          projectId: args.projectId,
          vaultRoot: "/home/me/OvixVault",
          ...s,
        };
      }
      case "ovix_run": {
        const handler = this.engine[args.req.cmd];
        return handler ? handler(args.req) : engineFail(`no scripted answer for ${args.req.cmd}`, "UNKNOWN_CMD");
      }
      default:
        throw `Command ${cmd} not found`;
    }
  }
}

/** A call of the test itself (see settled), neither recorded nor answered as the program would. */
const SETTLE_MARK = "__ovix_test_settle";

// The page's bridge, answered by the ScriptedShell; the page counts the answers it has taken.
const INIT_SCRIPT = `
  window.__ovixAnswersTaken = 0;
  window.__ovixSetTimeout = window.setTimeout.bind(window);
  window.webkit = { messageHandlers: { ovix: {
    postMessage: (message) =>
      window.__ovixShellCall(JSON.parse(JSON.stringify(message))).then((answer) => {
        window.__ovixAnswersTaken++;
        return answer;
      }),
  } } };
`;

/**
 * How long one test may take, on a machine whose cores are all busy: a test that goes past it
 * fails by its name (the rest of its file goes on), where its waits did not fail it sooner.
 * (node --test's own --test-timeout, in package.json, bounds each whole file.)
 */
export const TEST_LIMIT_MS = 180_000;

/**
 * How long one wait of a test (until, within, a locator's wait) goes on before it fails naming
 * what it waited for: what a test waits for comes in well under a second on an idle machine, and
 * a machine whose cores are all busy with other builds can take many times that.
 */
export const WAIT_LIMIT_MS = 30_000;

/** node:test's `it`, with TEST_LIMIT_MS unless the options name another limit. */
export function it(name, options, fn) {
  if (typeof options === "function") return nodeTest(name, { timeout: TEST_LIMIT_MS }, options);
  return nodeTest(name, { timeout: TEST_LIMIT_MS, ...options }, fn);
}

/**
 * The engine commands of `requests`, in order, but the project listing: a listing is kept for ten
 * seconds, and on a machine slow enough for a test to take longer a screen's picker asks for it
 * again at any point, which says nothing of the order a test looks at.
 */
export const commandsInOrder = (requests) => requests.map((r) => r.cmd).filter((cmd) => cmd !== "project.list");

/** An engine answer held back until `release` is called; `handler` answers it (as an engine answer of the shell). */
export function held() {
  let release;
  const answer = new Promise((resolve) => (release = resolve));
  return { answer, handler: () => answer, release: (response) => release(response) };
}

/** Resolves once `condition` holds (a recorded call, a released answer), checked every 20 ms. */
export async function until(condition, what = "the condition", limitMs = WAIT_LIMIT_MS) {
  const end = Date.now() + limitMs;
  while (!condition()) {
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

/** The value of `promise` (an answer of the page, an event), or a failure naming `what` once `limitMs` has passed. */
export async function within(promise, what, limitMs = WAIT_LIMIT_MS) {
  let timer;
  const late = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`timed out waiting for ${what}`)), limitMs);
  });
  try {
    return await Promise.race([promise, late]);
  } finally {
    clearTimeout(timer);
  }
}

/**
 * Waits until the page has taken every answer the shell gave and drawn what they changed: each
 * call the page made has reached the shell (a marker call sent after them has come back), every
 * answer has crossed to the page, and the work they queued has run: renders (React renders an
 * update in one task, queued before a task posted after it), the effects after them, and timers
 * of no delay (which run in the order they were set). Repeated while that makes the page call
 * again. Calls the shell holds stay out; a timer of the page with a delay is not waited for.
 */
export async function settled(page, shell) {
  const queuedWork = async () => {
    const task = () =>
      new Promise((resolve) => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => resolve();
        channel.port2.postMessage(null);
      });
    for (let hop = 0; hop < 3; hop++) await task();
    // The page's own timer (a test may put the page on a clock of its own, which holds timers).
    await new Promise((resolve) => (window.__ovixSetTimeout ?? setTimeout)(resolve, 0));
    for (let hop = 0; hop < 3; hop++) await task();
  };
  for (let round = 0; round < 20; round++) {
    const seen = [shell.calls.length, shell.answered];
    await new Promise((resolve) => setImmediate(resolve));
    await page.evaluate((mark) => window.__ovixShellCall({ cmd: mark }), SETTLE_MARK);
    await page.waitForFunction((answered) => window.__ovixAnswersTaken >= answered, shell.answered);
    await page.evaluate(queuedWork);
    if (seen[0] === shell.calls.length && seen[1] === shell.answered) return;
  }
  throw new Error("the page kept calling the shell");
}

/**
 * One browser and one server for a test file; a fresh context per page. Nothing leaves the
 * machine: every host name but the loopback address fails to resolve, and the update manifest of
 * the product's site is answered here with this kit's own (nothing newer). A test pages build
 * (PAGES_DIST) names the test origin instead; `kitServer` (an http://127.0.0.1:port address)
 * then answers for that origin, as the product's site would.
 */

/**
 * Once a project is current, Home reads its saved note a moment later (on a timer), and the
 * frame reads the project's status. Waits until the note read has gone out (it is recorded when
 * it is sent, so a held answer does not hold this) and the page has settled, so that a test
 * counting the calls of its own action never counts these; on a loaded machine they can
 * otherwise come in the middle of it.
 */
async function startReadsSent(page, shell, project) {
  const sent = () => shell.requestsOf("intake.read").some((r) => r.projectId === project && r.args?.latestText === true);
  await until(sent, `Home's read of the saved note of ${project} at start`, WAIT_LIMIT_MS);
  await settled(page, shell);
}

export async function startHarness(dist = DIST, { kitServer } = {}) {
  const webOrigin = dist === PAGES_DIST ? TEST_PAGES_WEB_ORIGIN : PRODUCT_WEB_ORIGIN;
  const server = await serveBuild(dist, { webOrigin });
  const profile = mkdtempSync(join(tmpdir(), "ovix-chromium-"));
  const hostRules = ["MAP * ~NOTFOUND", "EXCLUDE 127.0.0.1"];
  if (kitServer) hostRules.unshift(`MAP ${new URL(TEST_PAGES_WEB_ORIGIN).host} ${new URL(kitServer).host}`);
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: "/usr/bin/chromium",
    headless: true,
    args: [...CHROMIUM_ARGS, `--host-resolver-rules=${hostRules.join(", ")}`],
    viewport: { width: 1024, height: 720 },
  });
  if (!kitServer || webOrigin === PRODUCT_WEB_ORIGIN) {
    await context.route(`${webOrigin}/kit/latest.json`, (route) =>
      route.fulfill({
        status: 200,
        contentType: "application/json",
        headers: { "Access-Control-Allow-Origin": "*" },
        body: JSON.stringify(CURRENT_MANIFEST),
      }),
    );
  }
  return {
    server,
    context,
    /**
     * Opens the page with a scripted shell. Local storage may be seeded before the page starts;
     * `project` makes a project current at start (stored, listed by "project.list" unless the
     * shell already answers it, and answered by ovix_project_status with `status`); `path`
     * names a test page ("/frame/"); `prepare(page)` runs before the page is loaded (to add an
     * init script or install a clock). With a project on the page itself, it waits for Home's
     * read of the project's saved note, unless `startReads` is false (a test that holds the
     * listing the read waits for).
     */
    async open(shell, { localStorage = {}, viewport, project, status = {}, path = "/index.html", prepare, startReads = true } = {}) {
      if (project !== undefined) {
        localStorage = { "ovix.selectedProjectId": project, ...localStorage };
        if (shell.engine["project.list"] === DEFAULT_LISTING) shell.engine["project.list"] = projectsListed(project);
        shell.statusByProject[project] ??= status;
      }
      const page = await context.newPage();
      page.setDefaultTimeout(WAIT_LIMIT_MS);
      if (viewport) await page.setViewportSize(viewport);
      const problems = [];
      page.on("pageerror", (err) => problems.push(`page error: ${err.message}`));
      page.on("console", (msg) => {
        if (msg.type() === "error") problems.push(`console: ${msg.text()}`);
      });
      // The program answers with the JSON text of its reply object.
      await page.exposeFunction("__ovixShellCall", async (message) => JSON.stringify(await shell.handle(message)));
      await page.addInitScript(INIT_SCRIPT);
      if (prepare) await prepare(page);
      await page.addInitScript((items) => {
        if (sessionStorage.getItem("__seeded")) return;
        sessionStorage.setItem("__seeded", "1");
        localStorage.clear();
        for (const [k, v] of Object.entries(items)) localStorage.setItem(k, v);
      }, localStorage);
      await page.goto(`${server.url}${path}`);
      await page.locator('[data-ovix-frame="ready"]').waitFor({ state: "attached" });
      // The navigation follows the project's status: wait until the frame has read it.
      if (project !== undefined) await page.locator(`[data-ovix-status-for="${project}"]`).waitFor({ state: "attached" });
      if (project !== undefined && path === "/index.html" && startReads) await startReadsSent(page, shell, project);
      return { page, problems };
    },
    async close() {
      await context.close();
      await server.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

/**
 * One harness (startHarness with these arguments) for the tests that follow where it is called,
 * a test file or a describe block: started before them and closed after them. Answers its
 * `open`, `context` and `server`.
 */
export function harnessForTests(dist, options) {
  let started;
  before(async () => {
    started = await startHarness(dist, options);
  });
  after(async () => {
    await started?.close();
  });
  return {
    open: (...args) => started.open(...args),
    get context() {
      return started.context;
    },
    get server() {
      return started.server;
    },
  };
}

/**
 * Delivers a shell event (such as "ovix://drag-drop" with its paths and position) to every
 * subscription the page holds for it, the way the desktop program does.
 */
export async function emitShellEvent(page, shell, event, payload) {
  const ids = shell.listeners.filter((l) => l.event === event).map((l) => l.id);
  await page.evaluate(
    ({ event, ids, payload }) => {
      for (const id of ids) window.dispatchEvent(new CustomEvent("ovix-shell:event", { detail: { event, id, payload } }));
    },
    { event, ids, payload },
  );
  return ids.length;
}

// What the page shows, for the tests of every screen.

/** The labels of the navigation bar's buttons, " (off)" marking a disabled one. */
export const navButtons = (page) =>
  page.locator('nav[aria-label="Main"] > button, nav[aria-label="Main"] > div > button').evaluateAll((els) =>
    els.map((b) => `${b.textContent}${b.disabled ? " (off)" : ""}`),
  );

/** The labels of the open "More" menu's items, " (off)" marking a disabled one. */
export const menuItems = (page) =>
  page.locator('[role="menu"] [role="menuitem"]').evaluateAll((els) => els.map((b) => `${b.textContent}${b.disabled ? " (off)" : ""}`));

/** The pane of a screen ("home", "inbox", "approve", "tree", "research", "share", "secrets"). */
export const paneOf = (page, screen) => page.locator(`[data-ovix-pane="${screen}"]`);

/** A screen's error line ("error") or status line ("status"). */
export const lineOf = (page, screen, line) => paneOf(page, screen).locator(`[data-ovix-line="${line}"]`);

/**
 * Opens a screen the way a user does: its button in the bar, else its entry in "More"; answers
 * once the screen's code has come and drawn (its pane no longer says it is opening).
 */
export async function openScreen(page, screen) {
  const inBar = page.locator(`nav[aria-label="Main"] > [data-ovix-nav="${screen}"]`);
  await page.locator('[data-ovix-nav="home"]').waitFor();
  if ((await inBar.count()) === 0) {
    await page.locator('[data-ovix-nav="more"]').click();
    await page.locator(`[role="menu"] [data-ovix-nav="${screen}"]`).click();
  } else {
    await inBar.click();
  }
  await paneOf(page, screen).waitFor({ state: "visible" });
  await paneOf(page, screen).locator("[data-ovix-pane-loading]").waitFor({ state: "detached" });
}

/**
 * The description that a control's aria-describedby names: the text of the elements it points
 * to, each marked " (not shown)" when it is not drawn; null when the control has none.
 */
export const descriptionOf = (control) =>
  control.evaluate((el) => {
    const ids = el.getAttribute("aria-describedby");
    if (ids === null) return null;
    return ids
      .split(/\s+/)
      .map((id) => document.getElementById(id))
      .map((d) => (d === null ? "(missing)" : `${d.textContent}${d.checkVisibility() ? "" : " (not shown)"}`))
      .join(" ");
  });
