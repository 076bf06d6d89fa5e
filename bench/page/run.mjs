// The application's page against a bare WebKitGTK program, row by row (see bench/README.md).
// Started by bench/page/run.sh, inside a virtual display and a private D-Bus session:
//
//   node bench/page/run.mjs [--rounds N] [--only row,row] [--stress]
//
// Every round runs each case once, in an order that turns from round to round, so that the
// machine's load falls on all of them alike; the medians over the rounds and their ratios are
// printed with the goals. Programs: OVIX_BENCH_APP (default build/ovix-desktop),
// OVIX_BENCH_ENGINE (default build/ovix-fake-engine), OVIX_BENCH_BARE (default
// build-bench/ovix-bench-page-bare), OVIX_BENCH_STATUS (default
// build-bench/ovix-bench-project-status, the "scan" row).
import { spawn } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const APP = path.resolve(root, process.env.OVIX_BENCH_APP ?? "build/ovix-desktop");
const ENGINE = path.resolve(root, process.env.OVIX_BENCH_ENGINE ?? "build/ovix-fake-engine");
const BARE = path.resolve(root, process.env.OVIX_BENCH_BARE ?? "build-bench/ovix-bench-page-bare");
const STATUS_BENCH = path.resolve(root, process.env.OVIX_BENCH_STATUS ?? "build-bench/ovix-bench-project-status");
const RUN_CAP_MS = 20 * 60 * 1000; // one program run; a frozen window ends there and is reported

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at >= 0 && at + 1 < process.argv.length ? process.argv[at + 1] : fallback;
}
const rounds = Number(option("--rounds", "5"));
const only = option("--only", "")
  .split(",")
  .filter((row) => row !== "");
const stress = process.argv.includes("--stress");
if (!Number.isInteger(rounds) || rounds < 1 || rounds > 50) throw new Error("--rounds: 1 to 50");
for (const program of [APP, ENGINE, BARE, STATUS_BENCH]) {
  if (!fs.existsSync(program)) throw new Error(`missing ${program}: build it first (see bench/README.md)`);
}

// ---------------------------------------------------------------------------------------------
// Fixtures: a vault per configuration and the fake engine's answers.

const work = fs.mkdtempSync(path.join(os.tmpdir(), "ovix-bench-page-"));
process.on("exit", () => fs.rmSync(work, { recursive: true, force: true }));

function gedcom(people) {
  const lines = ["0 HEAD", "1 SOUR OVIXBENCH", "1 GEDC", "2 VERS 5.5.1", "1 CHAR UTF-8"];
  for (let i = 1; i <= people; i++) {
    lines.push(`0 @I${i}@ INDI`, `1 NAME Giuseppe${i} /Rossi${i % 97}/`, "2 GIVN Giuseppe", `2 SURN Rossi${i % 97}`);
    lines.push(`1 SEX ${i % 2 ? "M" : "F"}`, "1 BIRT", `2 DATE ${1 + (i % 28)} MAR ${1850 + (i % 100)}`);
    lines.push("2 PLAC Sellia, Catanzaro, Calabria, Italia");
  }
  for (let i = 1; i + 2 <= people; i += 3) {
    lines.push(`0 @F${i}@ FAM`, `1 HUSB @I${i}@`, `1 WIFE @I${i + 1}@`, `1 CHIL @I${i + 2}@`);
  }
  lines.push("0 TRLR");
  return lines.join("\n") + "\n";
}

function suggestions(count, people) {
  return Array.from({ length: count }, (_, i) => ({
    proposal_id: `prop_${i + 1}`,
    xref: `@I${(i % people) + 1}@`,
    fact: { tag: "BIRT", date: `${1 + (i % 28)} MAR ${1850 + (i % 100)}`, place: "Sellia, Catanzaro" },
    evidence_packet_id: `ep_${i + 1}`,
    status: "pending",
  }));
}

function intakeItems(count) {
  return Array.from({ length: count }, (_, i) => ({
    sha256: (i + 1).toString(16).padStart(64, "0"),
    filename: `atto_di_nascita_${i + 1}.jpg`,
    kind: "image",
    declared_tier: "primary",
  }));
}

function makeProject(vault, id, { people, pending }) {
  const folder = path.join(vault, id);
  fs.mkdirSync(path.join(folder, "gedcom"), { recursive: true });
  fs.mkdirSync(path.join(folder, "proposals"), { recursive: true });
  fs.writeFileSync(path.join(folder, "gedcom", "truth.ged"), gedcom(people));
  for (let i = 1; i <= pending; i++) {
    fs.writeFileSync(path.join(folder, "proposals", `prop_${i}.json`), JSON.stringify({ proposal_id: `prop_${i}`, status: "pending" }, null, 2));
  }
}

// One configuration: a vault with its projects and the engine's answers for it.
function makeConfig(name, { projects, suggestionCount, itemCount }) {
  const dir = path.join(work, name);
  const vault = path.join(dir, "vault");
  for (const [id, people] of Object.entries(projects)) makeProject(vault, id, { people, pending: suggestionCount });
  const firstPeople = Object.values(projects)[0];
  const answers = {
    "project list": { stdout: JSON.stringify(Object.keys(projects).map((id) => ({ project_id: id }))) },
    "truth review": { stdout: JSON.stringify(suggestions(suggestionCount, firstPeople)) },
    "intake list": { stdout: JSON.stringify({ project_id: Object.keys(projects)[0], items: intakeItems(itemCount) }) },
  };
  fs.writeFileSync(path.join(dir, "answers.json"), JSON.stringify(answers));
  return { name, vault, answers: path.join(dir, "answers.json"), projects: Object.keys(projects) };
}

// ---------------------------------------------------------------------------------------------
// Scripts, run in the page as the body of an async function by both programs. They report with
// their result, or hold the program with a title "bench-hold:<JSON>" while the driver reads the
// memory of its processes.

const PRELUDE = String.raw`
const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));
// Resolves after the next frame has been drawn: the frame's callbacks, then its paint.
const painted = async () => { await frame(); await new Promise((resolve) => setTimeout(resolve, 0)); };
const $ = (selector) => document.querySelector(selector);
// Checks the condition now and then once every frame, up to the cap (a frozen page still ends).
const until = (find, capMs = 900000) => new Promise((resolve) => {
  const start = performance.now();
  const check = () => {
    let found = null;
    try { found = find(); } catch { found = null; }
    if (found) return resolve(found);
    if (performance.now() - start > capMs) return resolve(null);
    requestAnimationFrame(check);
  };
  check();
});
const must = async (what, find) => { const found = await until(find); if (!found) throw new Error("never: " + what); return found; };
// The held promise stays reachable from the window: a collection forced before the reading must
// not take the script's own completion with it.
const hold = (value) => { document.title = "bench-hold:" + JSON.stringify(value); return new Promise((resolve) => { window.__benchHeld = resolve; }); };
const handler = window.webkit.messageHandlers[P.handler];
const post = async (message) => { const reply = await handler.postMessage(message); return typeof reply === "string" ? JSON.parse(reply) : reply; };
const shown = (id) => $('[data-ovix-current="' + id + '"] [data-ovix-pane="' + id + '"]:not([hidden]) [data-ovix-screen-body="' + id + '"]');
const headingCount = (panel) => { const h = panel && panel.querySelector("h1,h2,h3,h4"); const m = h && /\((\d[\d,.\s]*)\)/.exec(h.textContent); return m ? Number(m[1].replace(/\D/g, "")) : -1; };
const chooseProject = async (id) => {
  const button = await must("project " + id + " listed", () => $('[data-ovix-pane="home"] [data-ovix-open-project="' + id + '"]'));
  button.click();
  await must("status of " + id, () => $('[data-ovix-status-for="' + id + '"]'));
};
// A click on a navigation button, until the screen is shown and drawn; in ms.
const navigate = async (id) => {
  const start = performance.now();
  $('[data-ovix-nav="' + id + '"]').click();
  await must("screen " + id, () => shown(id));
  await painted();
  return performance.now() - start;
};
`;

const SCRIPTS = {
  // Start-up: until Home is drawn with its project listed (the application) or the page is drawn
  // (bare); then the driver reads the memory.
  startup: String.raw`
    if (P.bare) { await painted(); return hold({ drawnAt: Date.now() }); }
    await must("Home with its project", () => $('[data-ovix-pane="home"] [data-ovix-project-row="' + P.project + '"]'));
    await painted();
    return hold({ drawnAt: Date.now() });`,
  // All seven screens, each until it has read what it shows, P.walks times (one walk by default);
  // then the driver reads the memory.
  walk: String.raw`
    if (P.bare) { await painted(); return hold({}); }
    await chooseProject(P.project);
    for (let walk = 0; walk < (P.walks ?? 1); walk++) {
      for (const id of ["inbox", "research", "approve", "tree", "share", "secrets", "home"]) {
        await navigate(id);
        if (id === "approve") await must("suggestions", () => headingCount($("[data-ovix-queue]")) === P.suggestions);
        if (id === "inbox") await must("files", () => headingCount($("[data-ovix-files]")) === P.items);
        for (let i = 0; i < 5; i++) await frame();
      }
    }
    return hold({});`,
  // Navigation clicks between Home and Tree while a hidden screen holds its list.
  nav: String.raw`
    await chooseProject(P.project);
    await navigate(P.holder);
    if (P.holder === "approve") await must("suggestions", () => headingCount($("[data-ovix-queue]")) === P.suggestions);
    else await must("files", () => headingCount($("[data-ovix-files]")) === P.items);
    await navigate("tree"); await navigate("home");
    const clicks = [];
    for (let i = 0; i < P.clicks; i++) { clicks.push(await navigate("tree")); clicks.push(await navigate("home")); }
    return { clicks };`,
  // Navigation clicks between Home and Tree with the project's tree of P.project; the longest gap
  // between two frames over the clicks, from the frames' own timestamps.
  navPeople: String.raw`
    await chooseProject(P.project);
    await navigate("tree"); await navigate("home");
    let last = null, gapMs = 0, running = true;
    const tick = (at) => { if (last !== null) gapMs = Math.max(gapMs, at - last); last = at; if (running) requestAnimationFrame(tick); };
    requestAnimationFrame(tick);
    await frame();
    const clicks = [];
    for (let i = 0; i < P.clicks; i++) { clicks.push(await navigate("tree")); clicks.push(await navigate("home")); }
    running = false;
    return { clicks, gapMs };`,
  // The first visit of Find until it is drawn; then its advanced section opened (until drawn) and
  // keystrokes in the photo path field, each until the field shows it and the frame is drawn.
  find: String.raw`
    await chooseProject(P.project);
    await painted();
    let start = performance.now();
    $('[data-ovix-nav="research"]').click();
    await must("Find", () => shown("research"));
    await painted();
    const openMs = performance.now() - start;
    const section = await must("advanced section", () => $('[data-ovix-pane="research"] [data-ovix-panel="advanced"]'));
    start = performance.now();
    if (!section.open) section.querySelector("summary").click();
    await must("advanced section open", () => section.open);
    await painted();
    const sectionMs = performance.now() - start;
    const field = await must("photo path field", () => { const f = $("#research-htr-image"); return f && !f.disabled && f; });
    field.focus();
    const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
    const keys = [];
    for (let i = 0; i < P.keys; i++) {
      const typed = "abcdefghijklmnopqrstuvwxyz"[i % 26];
      const next = field.value + typed;
      start = performance.now();
      field.dispatchEvent(new KeyboardEvent("keydown", { key: typed, bubbles: true }));
      setValue.call(field, next);
      field.dispatchEvent(new InputEvent("input", { data: typed, inputType: "insertText", bubbles: true }));
      field.dispatchEvent(new KeyboardEvent("keyup", { key: typed, bubbles: true }));
      await must("keystroke " + (i + 1) + " shown", () => field.value === next && document.activeElement === field);
      await painted();
      keys.push(performance.now() - start);
    }
    return { openMs, sectionMs, keys };`,
  // Opening Approve, until its queue holds every suggestion and the first one is drawn.
  open: String.raw`
    await chooseProject(P.project);
    await painted();
    const start = performance.now();
    $('[data-ovix-nav="approve"]').click();
    await must("suggestions", () => headingCount($("[data-ovix-queue]")) === P.suggestions && $("[data-ovix-proposal]"));
    await painted();
    return { openMs: performance.now() - start };`,
  // Choosing each project in turn on Home, until the frame holds its status.
  choose: String.raw`
    await must("projects", () => P.projects.every((id) => $('[data-ovix-open-project="' + id + '"]')));
    const times = {};
    for (let round = 0; round < P.repeat; round++) {
      for (const id of P.projects) {
        await painted();
        const start = performance.now();
        $('[data-ovix-pane="home"] [data-ovix-open-project="' + id + '"]').click();
        await must("status of " + id, () => $('[data-ovix-status-for="' + id + '"]'));
        await painted();
        (times[id] ??= []).push(performance.now() - start);
      }
    }
    return times;`,
  // Sequential calls of a trivial command, then the same number in flight at once; µs a call.
  calls: String.raw`
    if (!P.bare) await must("Home", () => $('[data-ovix-pane="home"] [data-ovix-project-row="' + P.project + '"]'));
    const message = P.bare ? { cmd: "echo" } : { cmd: "ovix_preview_stop", args: { path: null } };
    for (let i = 0; i < 100; i++) await post(message);
    let start = performance.now();
    for (let i = 0; i < P.calls; i++) { const reply = await post(message); if (reply.ok !== true) throw new Error(JSON.stringify(reply)); }
    const sequentialUs = ((performance.now() - start) * 1000) / P.calls;
    start = performance.now();
    await Promise.all(Array.from({ length: P.calls }, () => post(message)));
    const inFlightUs = ((performance.now() - start) * 1000) / P.calls;
    return { sequentialUs, inFlightUs };`,
  // The status answer of the largest tree through the bridge, in ms: the application's own
  // command, and the bare program answering the same text as a value and as a string.
  status: String.raw`
    const times = {};
    const take = async (name, call) => { for (let i = 0; i < P.repeat; i++) { const start = performance.now(); const v = await call(); if (!v) throw new Error(name); (times[name] ??= []).push(performance.now() - start); } };
    if (P.bare) {
      await take("object", async () => (await handler.postMessage({ cmd: "big", args: { as: "object" } })).people.length === P.people);
      await take("string", async () => JSON.parse(await handler.postMessage({ cmd: "big", args: { as: "string" } })).people.length === P.people);
    } else {
      await must("Home", () => $('[data-ovix-open-project="' + P.project + '"]'));
      await take("app", async () => (await post({ cmd: "ovix_project_status", args: { projectId: P.project, vaultRoot: null } })).value.people.length === P.people);
    }
    return times;`,
  // The window with the largest lists: Approve opened, then whether the window still answers.
  stress: String.raw`
    await chooseProject(P.project);
    const start = performance.now();
    $('[data-ovix-nav="approve"]').click();
    await must("Approve drawn", () => shown("approve") && (headingCount($("[data-ovix-queue]")) === P.suggestions || $('[data-ovix-pane="approve"] [role="alert"]')));
    await painted();
    const openMs = performance.now() - start;
    const callStart = performance.now();
    await post({ cmd: "ovix_preview_stop", args: { path: null } });
    const answerMs = performance.now() - callStart;
    const refused = Boolean($('[data-ovix-pane="approve"] [role="alert"]'));
    const clickMs = await navigate("home");
    return hold({ openMs, answerMs, clickMs, refused });`,
};

// ---------------------------------------------------------------------------------------------
// Running one program.

function processTree(pid) {
  const children = new Map();
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
      const ppid = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(entry));
    } catch {
      // gone meanwhile
    }
  }
  const tree = [];
  const walk = (p) => {
    tree.push(p);
    for (const child of children.get(p) ?? []) walk(child);
  };
  walk(pid);
  return tree;
}

// The memory of the processes; null when the program itself (the first) could not be read: it
// ended meanwhile, and what is left of its tree is no measure of it.
function memoryOf(pids) {
  let rssKiB = 0;
  let pssKiB = 0;
  const read = [];
  const parts = {};
  for (const pid of pids) {
    try {
      const own = Number(/VmRSS:\s+(\d+)/.exec(fs.readFileSync(`/proc/${pid}/status`, "utf8"))?.[1] ?? 0);
      const name = fs.readFileSync(`/proc/${pid}/comm`, "utf8").trim();
      parts[name] = Math.round(((parts[name] ?? 0) + own / 1024) * 10) / 10;
      rssKiB += own;
      pssKiB += Number(/^Pss:\s+(\d+)/m.exec(fs.readFileSync(`/proc/${pid}/smaps_rollup`, "utf8"))?.[1] ?? 0);
      read.push(pid);
    } catch {
      // gone meanwhile
    }
  }
  return read.includes(pids[0]) ? { rssMiB: rssKiB / 1024, pssMiB: pssKiB / 1024, parts } : { rssMiB: null, pssMiB: null };
}

// A free port on the loopback address for one program's inspector server.
function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

const COLLECT_CAP_MS = 60000;
// A full collection of the script engine's heap in every page of the program, through WebKit's
// remote inspector (WEBKIT_INSPECTOR_HTTP_SERVER, the same in both programs): the target list at
// the server's root names each page's socket, and the inspector protocol's Heap.gc collects at
// once, whole, before it answers. WebKitGTK 4.1 has no call of its own for this any more. Then
// Heap.snapshot: the size of everything the pages' scripts still hold; and one reading of the
// Memory domain: the web process's memory by kind (the script heap as allocated, images, layers,
// the page, the rest; this port counts compiled code under the rest and reads "jit" as 0). Answers { heapMiB, kinds } summed over the pages; throws
// when no page could be collected.
async function collectGarbage(port) {
  const list = await (await fetch(`http://127.0.0.1:${port}/`)).text();
  const sockets = [...new Set([...list.matchAll(/\/socket\/\d+\/\d+\/WebPage/g)].map((m) => m[0]))];
  if (sockets.length === 0) throw new Error("the inspector server lists no page");
  let heapBytes = 0;
  const kinds = {};
  for (const socket of sockets) {
    const page = await inspectorSession(`ws://127.0.0.1:${port}${socket}`);
    try {
      // Twice: what the first collection's finalisers let go is collected by the second.
      await page.call("Heap.gc");
      await page.call("Heap.gc");
      // A snapshot's nodes are [id, size, class, flags] each.
      const nodes = JSON.parse((await page.call("Heap.snapshot")).snapshotData).nodes;
      for (let i = 1; i < nodes.length; i += 4) heapBytes += nodes[i];
      const update = page.next("Memory.trackingUpdate");
      await page.call("Memory.startTracking");
      for (const { type, size } of (await update).event.categories) kinds[type] = (kinds[type] ?? 0) + size / 1048576;
      await page.call("Memory.stopTracking");
    } finally {
      page.close();
    }
  }
  return { heapMiB: heapBytes / 1048576, kinds };
}

// One page target of the inspector server, spoken to through its socket: `call(method)` answers
// the method's result, `next(event)` the params of the event's next coming; each bounded.
function inspectorSession(address) {
  return new Promise((resolve, reject) => {
    const ws = new WebSocket(address);
    const waiting = new Map();
    let target = null;
    let lastId = 0;
    const bounded = (what, settle) =>
      new Promise((done, fail) => {
        const cap = setTimeout(() => fail(new Error(`no ${what} from the inspector within ${COLLECT_CAP_MS / 1000} s`)), COLLECT_CAP_MS);
        settle((value) => {
          clearTimeout(cap);
          done(value);
        });
      });
    const session = {
      call: (method) =>
        bounded(`answer to ${method}`, (done) => {
          const id = ++lastId;
          waiting.set(id, done);
          ws.send(JSON.stringify({ id, method: "Target.sendMessageToTarget", params: { targetId: target, message: JSON.stringify({ id, method }) } }));
        }),
      next: (event) => bounded(event, (done) => waiting.set(event, done)),
      close: () => ws.close(),
    };
    const opening = setTimeout(() => {
      ws.close();
      reject(new Error(`no page target at ${address}`));
    }, COLLECT_CAP_MS);
    ws.onerror = () => reject(new Error(`inspector socket ${address} failed`));
    ws.onmessage = (event) => {
      const message = JSON.parse(String(event.data));
      if (message.method === "Target.targetCreated" && target === null) {
        target = message.params.targetInfo.targetId;
        clearTimeout(opening);
        resolve(session);
      } else if (message.method === "Target.dispatchMessageFromTarget") {
        const inner = JSON.parse(message.params.message);
        const key = inner.id ?? inner.method;
        const done = waiting.get(key);
        if (done) {
          waiting.delete(key);
          done(inner.id === undefined ? inner.params : inner.result);
        }
      }
    };
  });
}

// The memory once it has settled after a collection: read every 250 ms until it has not fallen
// by more than 1 MiB over the last second (the allocators hand freed pages back on a timer of
// their own), at most 10 s.
async function settledMemory(pids) {
  const readings = [memoryOf(pids)];
  for (let i = 0; i < 40; i++) {
    await new Promise((resolve) => setTimeout(resolve, 250));
    const now = memoryOf(pids);
    if (now.rssMiB === null) return now;
    readings.push(now);
    const back = readings.at(-5);
    if (back && back.rssMiB - now.rssMiB < 1) return now;
  }
  return readings.at(-1);
}

function endTree(child, pids) {
  for (const pid of pids.slice().reverse()) {
    try {
      process.kill(pid, "SIGTERM");
    } catch {
      // already gone
    }
  }
  setTimeout(() => {
    for (const pid of pids) {
      try {
        process.kill(pid, "SIGKILL");
      } catch {
        // already gone
      }
    }
  }, 10000).unref();
  return child;
}

let runCount = 0;
// Runs one program with one script. Answers { startedAt, result } or { startedAt, hold, memory },
// or { failed } when the program ended without a result or passed the cap.
async function runProgram({ bare, config, script, params, extraEnv = {} }) {
  const id = ++runCount;
  const inspectorPort = await freePort();
  const home = path.join(work, `home-${id}`);
  fs.mkdirSync(home);
  const scriptFile = path.join(work, `script-${id}.js`);
  const P = { ...params, bare, handler: bare ? "bare" : "ovix" };
  fs.writeFileSync(scriptFile, `const P = ${JSON.stringify(P)};\n${PRELUDE}\n${SCRIPTS[script]}\n`);
  const env = {
    ...process.env,
    HOME: home,
    OVIX_TEST_SCRIPT: scriptFile,
    OVIX_TEST_WINDOW_SIZE: "1024x720",
    WEBKIT_INSPECTOR_HTTP_SERVER: `127.0.0.1:${inspectorPort}`,
    ...extraEnv,
  };
  if (!bare) {
    Object.assign(env, {
      OVIX_VAULT_ROOT: config.vault,
      OVIX_BIN: ENGINE,
      OVIX_FAKE_ANSWERS: config.answers,
      OVIX_CONFIRM_NONCE_PATH: path.join(home, "nonces.json"),
    });
  }
  return new Promise((resolve) => {
    const startedAt = Date.now();
    const child = spawn(bare ? BARE : APP, [], { env, stdio: ["ignore", "pipe", "pipe"], detached: true });
    let settled = false;
    let answer = { failed: "ended without a result" };
    const settle = (value) => {
      if (settled) return;
      settled = true;
      answer = { startedAt, ...value };
    };
    let buffered = "";
    let stderr = "";
    child.stderr.on("data", (data) => {
      stderr = (stderr + data).slice(-4000);
    });
    child.stdout.on("data", (data) => {
      buffered += data;
      let newline;
      while ((newline = buffered.indexOf("\n")) >= 0) {
        const line = buffered.slice(0, newline);
        buffered = buffered.slice(newline + 1);
        if (line.startsWith("ovix-test-title bench-hold:")) {
          // Read as held, then after a full collection of the pages' script heaps once it has
          // settled: what the program keeps, whatever the collector's own timing.
          const hold = JSON.parse(line.slice("ovix-test-title bench-hold:".length));
          const pids = processTree(child.pid);
          const held = memoryOf(pids);
          collectGarbage(inspectorPort)
            .then(async ({ heapMiB, kinds }) => settle({ hold, memory: await settledMemory(pids), held, scriptHeapMiB: heapMiB, kinds, processes: pids.length }))
            .catch((err) => settle({ failed: `collection before the reading: ${err.message}` }))
            .finally(() => endTree(child, pids));
        } else if (line.startsWith("ovix-test-result ")) {
          const result = JSON.parse(line.slice("ovix-test-result ".length));
          if (result && typeof result === "object" && "hookError" in result) settle({ failed: result.hookError });
          else settle({ result });
        }
      }
    });
    const cap = setTimeout(() => {
      settle({ failed: `no answer within ${RUN_CAP_MS / 60000} minutes (frozen window)` });
      endTree(child, processTree(child.pid));
    }, RUN_CAP_MS);
    child.on("exit", (code, signal) => {
      clearTimeout(cap);
      if (!settled) settle({ failed: `ended (${signal ?? code}) without a result: ${stderr.trim().split("\n").slice(-3).join(" | ")}` });
      fs.rmSync(home, { recursive: true, force: true });
      resolve(answer);
    });
  });
}

// The project status command against a plain line scan of the same tree (bench/project_status):
// its medians over P.runs alternating runs, in ms.
function runStatusBench({ params }) {
  return new Promise((resolve) => {
    const child = spawn(STATUS_BENCH, [String(params.people), String(params.runs)], { stdio: ["ignore", "pipe", "pipe"] });
    let out = "";
    child.stdout.on("data", (data) => (out += data));
    child.stderr.on("data", (data) => (out += data));
    child.on("exit", (code, signal) => {
      const status = /ovix_project_status\s+median ([\d.]+) ms/.exec(out);
      const scan = /line scan\s+median ([\d.]+) ms/.exec(out);
      if (!status || !scan) return resolve({ failed: `ended (${signal ?? code}) without medians: ${out.trim().split("\n").slice(-2).join(" | ")}` });
      resolve({ result: { status: Number(status[1]), scan: Number(scan[1]) } });
    });
  });
}

// ---------------------------------------------------------------------------------------------
// The rows: each case yields one number per run; a row compares a case with its anchor.

console.log("bench/page: writing fixtures ...");
const SMALL_TREE = 1000;
const configs = {
  base: makeConfig("base", { projects: { bench: SMALL_TREE }, suggestionCount: 20, itemCount: 20 }),
  approve2k: makeConfig("approve2k", { projects: { bench: SMALL_TREE }, suggestionCount: 2000, itemCount: 20 }),
  docs10k: makeConfig("docs10k", { projects: { bench: SMALL_TREE }, suggestionCount: 20, itemCount: 10000 }),
  open200: makeConfig("open200", { projects: { bench: SMALL_TREE }, suggestionCount: 200, itemCount: 20 }),
  open20k: makeConfig("open20k", { projects: { bench: SMALL_TREE }, suggestionCount: 20000, itemCount: 20 }),
  trees: makeConfig("trees", { projects: { small: SMALL_TREE, large: 100000 }, suggestionCount: 20, itemCount: 20 }),
};
// The bare program's big answer: the status answer of the large tree, as the application writes it.
const statusFile = path.join(work, "status-large.json");
fs.writeFileSync(
  statusFile,
  JSON.stringify({
    hasPeople: true,
    hasTruth: true,
    indiCount: 100000,
    pendingProposals: 20,
    people: Array.from({ length: 100000 }, (_, i) => ({ name: `Giuseppe${i + 1} Rossi${(i + 1) % 97}`, xref: `@I${i + 1}@` })),
    projectId: "large",
    vaultRoot: configs.trees.vault,
  }),
);

const small = { suggestions: 20, items: 20 };
const value = (pick) => (run) => (run.failed ? null : pick(run));
const startupMs = value((run) => run.hold.drawnAt - run.startedAt);
// Find's first visit, the opening of its advanced section, its first keystroke and the median of
// the keystrokes after it.
const findTake = {
  open: value((r) => r.result.openMs),
  section: value((r) => r.result.sectionMs),
  firstKey: value((r) => r.result.keys[0]),
  key: value((r) => median(r.result.keys.slice(1))),
};
const cases = {
  "startup/app": { bare: false, config: configs.base, script: "startup", params: { project: "bench" }, take: { ms: startupMs, rss: value((r) => r.memory.rssMiB) } },
  "startup/bare": { bare: true, script: "startup", params: {}, take: { ms: startupMs, rss: value((r) => r.memory.rssMiB) } },
  "walk/app": { bare: false, config: configs.base, script: "walk", params: { project: "bench", ...small }, take: { rss: value((r) => r.memory.rssMiB), pss: value((r) => r.memory.pssMiB), held: value((r) => r.held.rssMiB), heap: value((r) => r.scriptHeapMiB) } },
  "walk2/app": { bare: false, config: configs.base, script: "walk", params: { project: "bench", walks: 2, ...small }, take: { rss: value((r) => r.memory.rssMiB), held: value((r) => r.held.rssMiB), heap: value((r) => r.scriptHeapMiB) } },
  "walk20/app": { bare: false, config: configs.base, script: "walk", params: { project: "bench", walks: 20, ...small }, take: { rss: value((r) => r.memory.rssMiB), held: value((r) => r.held.rssMiB), heap: value((r) => r.scriptHeapMiB) } },
  "nav/20": { bare: false, config: configs.base, script: "nav", params: { project: "bench", holder: "approve", clicks: 8, ...small }, take: { ms: value((r) => median(r.result.clicks)) } },
  "nav/2000": { bare: false, config: configs.approve2k, script: "nav", params: { project: "bench", holder: "approve", clicks: 8, suggestions: 2000, items: 20 }, take: { ms: value((r) => median(r.result.clicks)) } },
  "nav/docs10k": { bare: false, config: configs.docs10k, script: "nav", params: { project: "bench", holder: "inbox", clicks: 8, suggestions: 20, items: 10000 }, take: { ms: value((r) => median(r.result.clicks)) } },
  "navpeople/1000": { bare: false, config: configs.trees, script: "navPeople", params: { project: "small", clicks: 8 }, take: { ms: value((r) => median(r.result.clicks)), gap: value((r) => r.result.gapMs) } },
  "navpeople/100000": { bare: false, config: configs.trees, script: "navPeople", params: { project: "large", clicks: 8 }, take: { ms: value((r) => median(r.result.clicks)), gap: value((r) => r.result.gapMs) } },
  "find/1000": { bare: false, config: configs.trees, script: "find", params: { project: "small", keys: 16 }, take: findTake },
  "find/100000": { bare: false, config: configs.trees, script: "find", params: { project: "large", keys: 16 }, take: findTake },
  "open/200": { bare: false, config: configs.open200, script: "open", params: { project: "bench", suggestions: 200 }, take: { ms: value((r) => r.result.openMs) } },
  "open/20000": { bare: false, config: configs.open20k, script: "open", params: { project: "bench", suggestions: 20000 }, take: { ms: value((r) => r.result.openMs) } },
  "choose/app": { bare: false, config: configs.trees, script: "choose", params: { projects: ["small", "large"], repeat: 3 }, take: { small: value((r) => median(r.result.small)), large: value((r) => median(r.result.large)) } },
  "calls/app": { bare: false, config: configs.base, script: "calls", params: { project: "bench", calls: 2000 }, take: { seq: value((r) => r.result.sequentialUs), flight: value((r) => r.result.inFlightUs) } },
  "calls/bare": { bare: true, script: "calls", params: { calls: 2000 }, take: { seq: value((r) => r.result.sequentialUs), flight: value((r) => r.result.inFlightUs) } },
  "status/app": { bare: false, config: configs.trees, script: "status", params: { project: "large", people: 100000, repeat: 3 }, take: { ms: value((r) => median(r.result.app)) } },
  scan: { run: runStatusBench, params: { people: 100000, runs: 11 }, take: { status: value((r) => r.result.status), scan: value((r) => r.result.scan) } },
  "status/bare": { bare: true, script: "status", params: { people: 100000, repeat: 3 }, extraEnv: { BARE_REPLY_FILE: statusFile }, take: { object: value((r) => median(r.result.object)), string: value((r) => median(r.result.string)) } },
};

// "No growth" from walk 2 to walk 20: within 2 % (two runs of the same walk differ by less).
const GROWTH_GOAL = 1.02;
const rows = [
  { id: "startup", label: "start-up to Home drawn with its project, against bare", a: ["startup/app", "ms"], b: ["startup/bare", "ms"], goal: 1.25, unit: "ms" },
  { id: "nav", label: "navigation click, Approve holding 2,000 suggestions against 20", a: ["nav/2000", "ms"], b: ["nav/20", "ms"], goal: 1.5, unit: "ms" },
  { id: "nav", label: "navigation click, Documents holding 10,000 items against 20 suggestions", a: ["nav/docs10k", "ms"], b: ["nav/20", "ms"], goal: 1.5, unit: "ms" },
  { id: "navpeople", label: "navigation click, a tree of 100,000 people against 1,000", a: ["navpeople/100000", "ms"], b: ["navpeople/1000", "ms"], goal: 1.5, unit: "ms" },
  { id: "navpeople", label: "longest frame gap over 16 clicks, 100,000 people against 1,000", a: ["navpeople/100000", "gap"], b: ["navpeople/1000", "gap"], goal: 3, unit: "ms" },
  { id: "find", label: "first visit of Find, a tree of 100,000 people against 1,000", a: ["find/100000", "open"], b: ["find/1000", "open"], goal: 3, unit: "ms" },
  { id: "find", label: "opening Find's advanced section (the photo path), 100,000 people against 1,000", a: ["find/100000", "section"], b: ["find/1000", "section"], unit: "ms" },
  { id: "find", label: "a keystroke in Find's photo path, 100,000 people against 1,000", a: ["find/100000", "key"], b: ["find/1000", "key"], goal: 1.5, unit: "ms" },
  { id: "find", label: "the first keystroke there, 100,000 people against 1,000", a: ["find/100000", "firstKey"], b: ["find/1000", "firstKey"], unit: "ms" },
  { id: "open", label: "opening Approve with 20,000 suggestions, against 200", a: ["open/20000", "ms"], b: ["open/200", "ms"], goal: 3, unit: "ms" },
  { id: "choose", label: "choosing a project of 100,000 people, against 1,000", a: ["choose/app", "large"], b: ["choose/app", "small"], goal: 4, unit: "ms" },
  { id: "calls", label: "2,000 sequential calls of a trivial command, against bare", a: ["calls/app", "seq"], b: ["calls/bare", "seq"], goal: 1.1, unit: "µs/call" },
  { id: "calls", label: "2,000 calls in flight at once, against bare", a: ["calls/app", "flight"], b: ["calls/bare", "flight"], unit: "µs/call" },
  { id: "rss", label: "resident memory after walking all seven screens, against bare", a: ["walk/app", "rss"], b: ["startup/bare", "rss"], goal: 1.25, unit: "MiB" },
  { id: "rss", label: "resident memory right after start, against bare", a: ["startup/app", "rss"], b: ["startup/bare", "rss"], unit: "MiB" },
  { id: "walks", label: "resident memory after 20 walks of all screens, against bare", a: ["walk20/app", "rss"], b: ["startup/bare", "rss"], goal: 1.25, unit: "MiB" },
  { id: "walks", label: "resident memory after 2 walks, against bare", a: ["walk2/app", "rss"], b: ["startup/bare", "rss"], unit: "MiB" },
  { id: "walks", label: "resident memory after 20 walks, against after 1 walk", a: ["walk20/app", "rss"], b: ["walk/app", "rss"], unit: "MiB" },
  { id: "walks", label: "resident memory after 20 walks, against after 2 (no growth)", a: ["walk20/app", "rss"], b: ["walk2/app", "rss"], goal: GROWTH_GOAL, unit: "MiB" },
  { id: "walks", label: "the same read as held, before the collection", a: ["walk20/app", "held"], b: ["walk2/app", "held"], unit: "MiB" },
  { id: "walks", label: "what the page's scripts hold after the collection, 20 walks against 2", a: ["walk20/app", "heap"], b: ["walk2/app", "heap"], unit: "MiB" },
  { id: "status", label: "status answer of 100,000 people: the application, against bare as a string", a: ["status/app", "ms"], b: ["status/bare", "string"], unit: "ms" },
  { id: "status", label: "the same answer in bare: as a value, against as a string + JSON.parse", a: ["status/bare", "object"], b: ["status/bare", "string"], unit: "ms" },
  { id: "scan", label: "the project status command of 100,000 people, against a plain line scan", a: ["scan", "status"], b: ["scan", "scan"], goal: 3, unit: "ms" },
];
const wanted = rows.filter((row) => only.length === 0 || only.includes(row.id));
const caseNames = [...new Set(wanted.flatMap((row) => [row.a[0], row.b[0]]))];

function median(values) {
  const sorted = values.filter((v) => typeof v === "number" && Number.isFinite(v)).sort((x, y) => x - y);
  if (sorted.length === 0) return null;
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

const samples = {};
const failures = [];
const loads = [];
for (let round = 0; round < rounds; round++) {
  const order = caseNames.map((_, i) => caseNames[(i + round) % caseNames.length]);
  if (round % 2 === 1) order.reverse();
  for (const name of order) {
    const spec = cases[name];
    const run = await (spec.run ?? runProgram)(spec);
    if (run.failed) failures.push(`${name}: ${run.failed}`);
    const got = [];
    for (const [metric, take] of Object.entries(spec.take)) {
      const v = take(run);
      ((samples[name] ??= {})[metric] ??= []).push(v);
      got.push(`${metric} ${v === null ? "failed" : v.toFixed(1)}`);
    }
    const load = os.loadavg()[0];
    loads.push(load);
    console.log(`round ${round + 1}/${rounds} ${name}: ${got.join(", ")} (load ${load.toFixed(1)})`);
    // Where the memory of a held run lies: each process's resident memory, after the collection.
    if (run.memory?.parts) console.log(`    by process: ${Object.entries(run.memory.parts).map(([p, m]) => `${p} ${m}`).join(", ")} MiB`);
    if (run.kinds) console.log(`    the web process by kind: ${Object.entries(run.kinds).map(([k, m]) => `${k} ${m.toFixed(1)}`).join(", ")} MiB`);
  }
}

const fmt = (v) => (v === null ? "-" : v >= 100 ? v.toFixed(0) : v.toFixed(1));
const loadRange = loads.length > 0 ? `${Math.min(...loads).toFixed(1)} to ${Math.max(...loads).toFixed(1)}` : "-";
console.log(`\nmedians of ${rounds} interleaved rounds (${os.cpus().length} cores, load average ${loadRange} over the runs):`);
let missed = 0;
for (const row of wanted) {
  const a = median(samples[row.a[0]]?.[row.a[1]] ?? []);
  const b = median(samples[row.b[0]]?.[row.b[1]] ?? []);
  const ratio = a !== null && b !== null && b > 0 ? a / b : null;
  let verdict = "";
  if (row.goal !== undefined) {
    const met = ratio !== null && ratio <= row.goal;
    if (!met) missed++;
    verdict = `goal <= ${row.goal}x: ${met ? "met" : "MISSED"}`;
  }
  console.log(`${row.label}\n    ${fmt(a)} vs ${fmt(b)} ${row.unit}  ratio ${ratio === null ? "-" : ratio.toFixed(2) + "x"}  ${verdict}`);
}
if (stress) {
  // The tree that once ended the program with 2,000 suggestions, then with the most suggestions
  // the page is asked to hold.
  for (const suggestionCount of [2000, 100000]) {
    console.log(`\nstress: 200,000 people and ${suggestionCount.toLocaleString("en")} suggestions ...`);
    const big = makeConfig(`stress-${suggestionCount}`, { projects: { bench: 200000 }, suggestionCount, itemCount: 20 });
    const run = await runProgram({ bare: false, config: big, script: "stress", params: { project: "bench", suggestions: suggestionCount } });
    console.log(run.failed ? `    FAILED: ${run.failed}` : `    ${JSON.stringify(run.hold)}, memory ${JSON.stringify(run.memory)}`);
    if (run.failed) missed++;
  }
}
for (const failure of failures) console.log(`failed run: ${failure}`);
process.exitCode = missed > 0 || failures.length > 0 ? 1 : 0;
