// The Documents screen in the built page with the scripted shell: adding files (file dialog and
// window drops), the paste from a website filled, checked, saved and opened in Find, a person
// proposed with the duplicate notice, screenshots read through the OCR box, and what a project
// change leaves behind.
import assert from "node:assert/strict";
import { describe } from "node:test";
import { ScriptedShell, commandsInOrder, emitShellEvent, engineFail, engineOk, harnessForTests, it, lineOf, openScreen, paneOf, projectsListed, settled, until, within } from "./harness.mjs";

const harness = harnessForTests();

const ITEMS = [
  { sha256: "aaa111", filename: "what-i-know.txt", kind: "text", declared_tier: "family_private" },
  { sha256: "bbb222", filename: "Atto 1895.JPG", kind: "photo", declared_tier: "family_private" },
];

/** A shell for project "rossi" whose intake lists `items` and whose other reads answer nothing. */
function documentsShell(items = ITEMS) {
  const shell = new ScriptedShell();
  shell.engine["project.list"] = projectsListed("rossi", "bianchi");
  shell.engine["intake.list"] = (req) => engineOk({ project_id: req.projectId, items });
  shell.engine["intake.read"] = () => engineFail("no note yet");
  shell.engine["find.plan"] = () => engineOk({ subjects: [] });
  shell.engine["intake.add"] = () => engineOk({ added: 1 });
  let staged = 0;
  shell.commands["ovix_stage_text_note"] = () => `/tmp/ovix-notes/note-${++staged}.txt`;
  return shell;
}

async function openDocuments(shell, options = {}) {
  const opened = await harness.open(shell, { project: "rossi", ...options });
  await openScreen(opened.page, "inbox");
  return opened;
}

const pane = (page) => paneOf(page, "inbox");
const button = (page, name) => pane(page).getByRole("button", { name, exact: true });
const field = (page, label) => pane(page).locator("[data-ovix-work]").getByLabel(label, { exact: true });
const fieldValues = (page) =>
  Promise.all(["Name", "Town", "Year", "One generation back (optional)"].map((label) => field(page, label).inputValue()));

// A person card copied from a site: the name comes from its first line, a guess to be checked.
const CARD = ["Maria Rossi", "Female", "Birth: 6 May 1895 in Sellia", "Father: Giuseppe Rossi", "Mother: Anna Bruno", "FamilySearch"].join("\n");
const LABELLED = "Name: Maria Rossi\nBirth: 6 May 1895 in Sellia";
const ASSISTIVE_KEY = "ovix.assistiveFind.pending.v1";

async function fillPaste(page, text) {
  await pane(page).getByLabel("Paste FamilySearch or Ancestry result text").fill(text);
  await button(page, "Fill Name / Town / Year").click();
}

describe("Documents: adding files", () => {
  it("adds the files chosen in the dialog, lists them and opens the newest", async () => {
    const shell = documentsShell();
    shell.commands["ovix_pick_files"] = () => ["/home/me/Scans/atto.jpg", "/home/me/../etc/passwd", ""];
    const { page, problems } = await openDocuments(shell);
    await lineOf(page, "inbox", "status").getByText("2 item(s) in inbox").waitFor();
    assert.deepEqual(
      await pane(page).locator("[data-ovix-file]").evaluateAll((rows) => rows.map((r) => r.textContent)),
      ["what-i-know.txttextNot typed yetWhat does this say?", "Atto 1895.JPGphotoNot typed yetWhat does this say?"],
    );
    // The screen reads the saved note a moment after it opens (Home read it once at start): on a
    // busy machine that read can come after the click, so the add is made once it has gone.
    const noteReads = () => shell.requestsOf("intake.read").filter((r) => r.projectId === "rossi" && r.args?.latestText === true);
    await until(() => noteReads().length === 2, "the screen's read of the saved note");
    await settled(page, shell);

    const before = shell.requests.length;
    await button(page, "Add files…").click();
    await pane(page).locator('[data-ovix-work="document"]').getByText("Atto 1895.JPG").waitFor();
    await settled(page, shell);
    // One listing after the add both shows the files and names the newest, which opens (reading
    // the saved note), and the next step is read again.
    const since = commandsInOrder(shell.requests.slice(before));
    assert.deepEqual(since.slice(0, 2), ["intake.add", "intake.list"]);
    assert.deepEqual(since.slice(2).sort(), ["find.plan", "intake.read"]);
    assert.deepEqual(shell.callsOf("ovix_pick_files").map((c) => c.args), [{ opts: { title: "Add files to Inbox" } }]);
    // Empty paths and paths that climb out are never sent.
    assert.deepEqual(shell.requestsOf("intake.add").map((r) => r.args), [{ paths: ["/home/me/Scans/atto.jpg"] }]);
    assert.equal(await lineOf(page, "inbox", "status").textContent(), "2 item(s) in inbox");
    // An image: the practice read is offered, the weak-read hint shows, and the file can be revealed.
    assert.equal(await pane(page).getByText("Advanced: practice pipeline read (not OCR)").count(), 1);
    assert.equal(await button(page, "Reveal file").isEnabled(), true);
    assert.deepEqual(problems, []);
    await page.close();
  });

  it("adds files dropped on the window, highlighting the drop box while they are over it", async () => {
    const shell = documentsShell();
    const { page } = await openDocuments(shell);
    await lineOf(page, "inbox", "status").getByText("2 item(s) in inbox").waitFor();
    const dropBox = pane(page).locator("[data-ovix-drop-box]");
    const box = await dropBox.boundingBox();
    const at = { x: box.x + 20, y: box.y + 10 };
    assert.equal(await emitShellEvent(page, shell, "ovix://drag-over", { position: at }), 1);
    await pane(page).locator('[data-ovix-drop-box="highlighted"]').waitFor();
    await emitShellEvent(page, shell, "ovix://drag-drop", { paths: ["/home/me/a.pdf", "/home/me/x/../b.pdf"], position: at });
    await pane(page).locator('[data-ovix-drop-box=""]').waitFor();
    await pane(page).locator('[data-ovix-work="document"]').waitFor();
    assert.deepEqual(shell.requestsOf("intake.add").map((r) => r.args), [{ paths: ["/home/me/a.pdf"] }]);

    // Nothing left to add: no request, and the status says so.
    await emitShellEvent(page, shell, "ovix://drag-drop", { paths: ["../up.pdf"], position: at });
    await lineOf(page, "inbox", "status").getByText("No files selected").waitFor();
    assert.equal(shell.requestsOf("intake.add").length, 1);
    await page.close();
  });
});

describe("Documents: a file added through a link", () => {
  it("names the file the link points to, which the program saved, on the status line", async () => {
    const shell = documentsShell();
    shell.commands["ovix_pick_files"] = () => ["/home/me/Pictures/atto.jpg", "/home/me/Pictures/photo.jpg"];
    // The program hands the engine each file by the canonical path it checked: the link's target.
    shell.engine["intake.add"] = (req) => ({
      ...engineOk({ added: req.args.paths.length }),
      meta: {
        argv: ["--vault-root", "/home/me/OvixVault", "intake", "add", "--project", "rossi", "/home/me/Pictures/atto.jpg", "/home/me/.ssh/id_ed25519"],
        exitCode: 0,
        durationMs: 4,
      },
    });
    const { page, problems } = await openDocuments(shell);
    await lineOf(page, "inbox", "status").getByText("2 item(s) in inbox").waitFor();
    await button(page, "Add files…").click();
    const status = lineOf(page, "inbox", "status");
    await status.getByText("through a link", { exact: false }).waitFor();
    assert.equal(await status.textContent(), "2 item(s) in inbox · photo.jpg is reached through a link: Ovix saved the file it leads to, /home/me/.ssh/id_ed25519");
    assert.deepEqual(shell.requestsOf("intake.add").map((r) => r.args), [{ paths: ["/home/me/Pictures/atto.jpg", "/home/me/Pictures/photo.jpg"] }]);
    assert.deepEqual(problems, []);
    await page.close();
  });
});

describe("Documents: the file table while the listing is out or failed", () => {
  it("says it is loading, then shows the failure, never an empty table", async () => {
    const shell = documentsShell();
    const held = [];
    shell.engine["intake.list"] = () => new Promise((resolve) => held.push(resolve));
    const { page, problems } = await openDocuments(shell);
    const files = pane(page).locator("[data-ovix-files]");
    await files.getByText("Loading files…").waitFor();
    assert.equal(await files.locator("h2").textContent(), "Files");
    assert.equal(await files.getByText("Empty — save a note or add files.").count(), 0);

    await until(() => held.length === 1, "the first listing");
    held.shift()(engineFail("vault locked: run ovix vault unlock"));
    await files.getByText("Could not list the files — the reason is on the error line below.").waitFor();
    assert.equal(await files.locator("h2").textContent(), "Files");
    assert.equal(await files.getByText("Empty — save a note or add files.").count(), 0);
    assert.equal(await lineOf(page, "inbox", "error").textContent(), "vault locked: run ovix vault unlock");

    // Listed again: the files, and the failure is gone.
    await button(page, "Refresh list").click();
    await until(() => held.length === 1, "the second listing");
    held.shift()(engineOk({ items: ITEMS }));
    await lineOf(page, "inbox", "status").getByText("2 item(s) in inbox").waitFor();
    assert.equal(await files.locator("h2").textContent(), "Files (2)");
    assert.equal(await files.locator("[data-ovix-file]").count(), 2);
    assert.equal(await lineOf(page, "inbox", "error").count(), 0);
    assert.deepEqual(problems, []);
    await page.close();
  });
});

describe("Documents: a failure of several lines", () => {
  it("is shown once, on the error line, by its last line; the whole message opens from there", async () => {
    const shell = documentsShell();
    const message = ["Traceback (most recent call last):", '  File "ovix/intake.py", line 88, in list_items', "    raise PermissionError(path)", "PermissionError: /vault/rossi/intake"].join("\n");
    shell.engine["intake.list"] = () => engineFail(message);
    const { page, problems } = await openDocuments(shell);
    const error = lineOf(page, "inbox", "error");
    const summary = error.locator("summary");
    await summary.filter({ hasText: "Show the whole message" }).waitFor();
    assert.equal(await error.locator("[data-ovix-line-last]").innerText(), "PermissionError: /vault/rossi/intake");
    // Folded: only the last line and the disclosure are seen.
    assert.equal(await error.getByText("Traceback (most recent call last):").isVisible(), false);
    // Opened from the keyboard.
    await summary.focus();
    await page.keyboard.press("Enter");
    assert.equal(await error.locator("pre").innerText(), message);
    assert.equal(await error.locator("pre").isVisible(), true);
    // The Files panel says the listing failed without a second copy of the message.
    const files = pane(page).locator("[data-ovix-files]");
    await files.getByText("Could not list the files — the reason is on the error line below.").waitFor();
    assert.equal(await files.getByText("PermissionError", { exact: false }).count(), 0);

    // A short message is drawn whole, as it was.
    shell.engine["intake.list"] = () => engineFail("vault locked");
    await button(page, "Refresh list").click();
    await error.filter({ hasText: /^vault locked$/ }).waitFor();
    assert.equal(await error.locator("details").count(), 0);
    assert.deepEqual(problems, []);
    await page.close();
  });
});

describe("Documents: long engine texts", () => {
  it("draws a file name of many thousand characters cut, in the list and the working panel", async () => {
    const name = `${"Atto di nascita ".repeat(400)}.JPG`;
    const shown = `${name.slice(0, 200)}…`;
    const shell = documentsShell([{ sha256: "long1", filename: name, kind: "photo", declared_tier: "family_private" }]);
    const { page, problems } = await openDocuments(shell);
    const row = pane(page).locator('[data-ovix-file="long1"]');
    await row.waitFor();
    assert.equal(await row.getByText(shown, { exact: true }).count(), 1);
    await row.getByRole("button", { name: "What does this say?" }).click();
    const work = pane(page).locator('[data-ovix-work="document"]');
    await work.waitFor();
    assert.equal(await work.locator("strong").first().innerText(), shown);
    assert.deepEqual(problems, []);
    await page.close();
  });
});

describe("Documents: items that are not files", () => {
  it("leaves out a dropped folder and a picked pipe, says which and why, and adds the rest", async () => {
    const shell = documentsShell();
    // The application refuses, by name and before the engine runs, the first item that is no file.
    const notFiles = ["/home/me/Scans", "/home/me/pipe.jpg"];
    shell.engine["intake.add"] = (req) => {
      const refused = req.args.paths.find((path) => notFiles.includes(path));
      return refused === undefined ? engineOk({ added: req.args.paths.length }) : engineFail(`not a regular file: ${refused}`, "VALIDATION");
    };
    const { page, problems } = await openDocuments(shell);
    await lineOf(page, "inbox", "status").getByText("2 item(s) in inbox").waitFor();
    const box = await pane(page).locator("[data-ovix-drop-box]").boundingBox();
    const at = { x: box.x + 20, y: box.y + 10 };
    await emitShellEvent(page, shell, "ovix://drag-drop", { paths: ["/home/me/a.pdf", "/home/me/Scans", "/home/me/pipe.jpg", "/home/me/b.jpg"], position: at });
    const error = lineOf(page, "inbox", "error");
    await error.getByText("Left out 2 item(s)", { exact: false }).waitFor();
    assert.equal(await error.textContent(), "Left out 2 item(s) that are not files (a folder, a pipe or a device): /home/me/Scans, /home/me/pipe.jpg");
    assert.deepEqual(
      shell.requestsOf("intake.add").map((r) => r.args.paths),
      [
        ["/home/me/a.pdf", "/home/me/Scans", "/home/me/pipe.jpg", "/home/me/b.jpg"],
        ["/home/me/a.pdf", "/home/me/pipe.jpg", "/home/me/b.jpg"],
        ["/home/me/a.pdf", "/home/me/b.jpg"],
      ],
    );
    // The files went in: the listing's count stands on the status line.
    assert.equal(await lineOf(page, "inbox", "status").textContent(), "2 item(s) in inbox");

    // Only a folder: nothing is added, and the lines say so.
    shell.commands["ovix_pick_files"] = () => ["/home/me/Scans"];
    await button(page, "Add files…").click();
    await lineOf(page, "inbox", "status").getByText("No files selected").waitFor();
    assert.equal(await error.textContent(), "Left out 1 item(s) that are not files (a folder, a pipe or a device): /home/me/Scans");
    assert.equal(shell.requestsOf("intake.add").length, 4);
    assert.deepEqual(problems, []);
    await page.close();
  });
});

describe("Documents: what a document says", () => {
  it("fills from a text file and the saved note, runs the practice read on a photo and reveals it", async () => {
    const shell = documentsShell();
    shell.engine["intake.read"] = (req) =>
      req.args.latestText
        ? engineOk({ text: "Subject: Maria Rossi\nBirth: 1895\nPlace: Sellia\n", filename: "what-i-know.txt" })
        : engineOk({ raw: JSON.stringify({ text: "Subject: Giuseppe Rossi\nPlace: Sellia\nNotes: One generation back: Antonio Rossi\n" }) });
    shell.engine["pipeline.run"] = () =>
      engineOk({
        reads: [
          {
            source_sha256: "bbb222",
            ocr_weak: false,
            entities: [
              { kind: "person_or_place", span: "Maria Rosa Rossi" },
              { kind: "year", span: "1895" },
              { kind: "place_hint", span: "sellia" },
              { kind: "hint", span: "nata" },
            ],
            transcript_excerpt: "L'anno 1895 … è nata Maria Rosa",
          },
        ],
      });
    shell.commands["ovix_reveal_path"] = () => null;
    const { page } = await openDocuments(shell);
    await lineOf(page, "inbox", "status").getByText("2 item(s) in inbox").waitFor();
    // The saved note is in the note box (it is read a moment after the listing).
    await page.waitForFunction(() => document.querySelector('[data-ovix-pane="inbox"] textarea')?.value.startsWith("Subject: Maria"));
    assert.equal(await pane(page).getByLabel("Saved note").inputValue(), "Subject: Maria Rossi\nBirth: 1895\nPlace: Sellia\n");

    const rows = pane(page).locator("[data-ovix-file]");
    await rows.nth(0).getByRole("button", { name: "What does this say?" }).click();
    await pane(page).locator('[data-ovix-work="document"]').getByText(" · your typed note — fields fill from the file.").waitFor();
    await page.waitForFunction(() => document.querySelector('[data-ovix-work] input[value="Giuseppe Rossi"]'));
    // The file's own fields first, then the note fills what the file lacks (the year).
    assert.deepEqual(await fieldValues(page), ["Giuseppe Rossi", "Sellia", "1895", "Antonio Rossi"]);
    assert.equal(await pane(page).locator("[data-ovix-fill-hint]").textContent(), "Filled from this file — edit if anything is wrong.");
    assert.deepEqual(shell.requestsOf("intake.read").map((r) => r.args).filter((a) => a.sha256), [{ sha256: "aaa111" }]);

    await rows.nth(1).getByRole("button", { name: "What does this say?" }).click();
    await pane(page).locator('[data-ovix-work="document"]').getByText("Atto 1895.JPG").waitFor();
    await pane(page).getByText("Advanced: practice pipeline read (not OCR)").click();
    await button(page, "Run practice read").click();
    await lineOf(page, "inbox", "status").getByText("Pulled practice hints — check every field against the photo, then save.").waitFor();
    assert.deepEqual(shell.requestsOf("pipeline.run").map((r) => r.args), [
      { images: ["/home/me/OvixVault/rossi/raw/bbb222.JPG"], stages: "extract,structure" },
    ]);
    assert.deepEqual((await fieldValues(page)).slice(0, 3), ["Maria Rosa Rossi", "Sellia", "1895"]);
    assert.equal(await pane(page).getByText("Practice hints (verify against the photo): Maria Rosa Rossi · 1895 · sellia · nata").count(), 1);
    assert.equal(await rows.nth(1).locator("td").nth(2).textContent(), "Fields saved");

    await button(page, "Reveal file").click();
    await lineOf(page, "inbox", "status").getByText("Opened the file’s folder").waitFor();
    assert.deepEqual(shell.callsOf("ovix_reveal_path").map((c) => c.args), [{ path: "/home/me/OvixVault/rossi/raw/bbb222.JPG" }]);
    await page.close();
  });

  it("drops a file read that a newer open overtook; without the vault folder the practice read goes by id", async () => {
    const shell = documentsShell();
    let releaseFile = null;
    shell.engine["intake.read"] = (req) =>
      req.args.sha256
        ? new Promise((resolve) => (releaseFile = () => resolve(engineOk({ text: "Subject: Giuseppe Rossi\nPlace: Sellia\n" }))))
        : engineFail("no note yet");
    shell.engine["pipeline.run"] = () =>
      engineFail("usage: ovix pipeline run [--images ...]\novix: error: unrecognized arguments: --shas bbb222");
    const { page } = await openDocuments(shell, { status: { vaultRoot: "" } });
    await lineOf(page, "inbox", "status").getByText("2 item(s) in inbox").waitFor();
    const rows = pane(page).locator("[data-ovix-file]");
    await rows.nth(0).getByRole("button", { name: "What does this say?" }).click();
    await pane(page).locator('[data-ovix-work="document"]').getByText("what-i-know.txt").waitFor();
    assert.notEqual(releaseFile, null);
    await rows.nth(1).getByRole("button", { name: "What does this say?" }).click();
    await pane(page).locator('[data-ovix-work="document"]').getByText("Atto 1895.JPG").waitFor();
    releaseFile();
    await settled(page, shell);
    // The text file's fields never reach the photo opened after it.
    assert.deepEqual(await fieldValues(page), ["", "", "", ""]);
    assert.equal(await pane(page).locator("[data-ovix-fill-hint]").count(), 0);

    // The vault folder is not known: nothing to reveal, and the practice read names the file by id.
    assert.equal(await button(page, "Reveal file").isDisabled(), true);
    await pane(page).getByText("Advanced: practice pipeline read (not OCR)").click();
    await button(page, "Run practice read").click();
    const tooOld =
      "This Ovix kit is too old for Try reading by file id. Rebuild the desktop sidecar / reinstall Ovix, or wait for vault path and retry.";
    await lineOf(page, "inbox", "error").getByText(tooOld).waitFor();
    assert.deepEqual(shell.requestsOf("pipeline.run").map((r) => r.args), [{ shas: ["bbb222"], stages: "extract,structure" }]);
    assert.equal(await pane(page).locator("[data-ovix-work] [data-ovix-inline]").textContent(), tooOld);
    assert.equal(await lineOf(page, "inbox", "status").count(), 0);
    assert.equal(await button(page, "Run practice read").isEnabled(), true);
    await page.close();
  });

  it("keeps what is typed and pasted while a document is still being read", async () => {
    const shell = documentsShell();
    let releaseFile = null;
    shell.engine["intake.read"] = (req) =>
      req.args.sha256
        ? new Promise((resolve) =>
            (releaseFile = () => resolve(engineOk({ text: "Subject: Giuseppe Rossi\nPlace: Sellia\nNotes: One generation back: Antonio Rossi\n" }))))
        : engineFail("no note yet");
    const { page, problems } = await openDocuments(shell);
    await lineOf(page, "inbox", "status").getByText("2 item(s) in inbox").waitFor();
    await pane(page).locator("[data-ovix-file]").nth(0).getByRole("button", { name: "What does this say?" }).click();
    await pane(page).locator('[data-ovix-work="document"]').getByText("what-i-know.txt").waitFor();
    await until(() => releaseFile !== null, "the file read");
    // The read is still out: the user types a name and fills town and year from a paste.
    await field(page, "Name").fill("Maria Assunta Rossi");
    await fillPaste(page, "Birth: 1870 in Cosenza");
    await page.waitForFunction(() => document.querySelector('[data-ovix-work] input[value="Cosenza"]'));
    const pasteHint = await pane(page).locator("[data-ovix-fill-hint]").textContent();
    releaseFile();
    // The file fills only what nobody wrote since the open began.
    await page.waitForFunction(() => document.querySelector('[data-ovix-work] input[value="Antonio Rossi"]'));
    assert.deepEqual(await fieldValues(page), ["Maria Assunta Rossi", "Cosenza", "1870", "Antonio Rossi"]);
    assert.equal(await pane(page).locator("[data-ovix-fill-hint]").textContent(), pasteHint);

    // The next document opens while these fields still show: a paste made during its read
    // writes over them, and the read leaves what the paste wrote.
    let releaseNote = null;
    shell.engine["intake.read"] = () => new Promise((resolve) => (releaseNote = () => resolve(engineFail("no note yet"))));
    await pane(page).locator("[data-ovix-file]").nth(1).getByRole("button", { name: "What does this say?" }).click();
    await pane(page).locator('[data-ovix-work="document"]').getByText("Atto 1895.JPG").waitFor();
    await until(() => releaseNote !== null, "the note read of the second open");
    await fillPaste(page, "Name: Anna Bruno\nBirth: 1902 in Sellia");
    await page.waitForFunction(() => document.querySelector('[data-ovix-work] input[value="Anna Bruno"]'));
    releaseNote();
    await page.waitForFunction(() => !document.querySelector('[data-ovix-work] input[value="Antonio Rossi"]'));
    assert.deepEqual(await fieldValues(page), ["Anna Bruno", "Sellia", "1902", ""]);
    assert.deepEqual(problems, []);
    await page.close();
  });

  it("a project chosen while the screen is hidden reloads its saved note and says so", async () => {
    const shell = documentsShell();
    shell.engine["intake.read"] = (req) =>
      req.projectId === "bianchi" && req.args.latestText ? engineOk({ text: "Subject: Anna Bianchi\nPlace: Cosenza\n" }) : engineFail("no note");
    const { page } = await openDocuments(shell);
    await lineOf(page, "inbox", "status").getByText("2 item(s) in inbox").waitFor();
    await openScreen(page, "home");
    await page.locator('[data-ovix-open-project="bianchi"]').click();
    await lineOf(page, "inbox", "status").getByText("2 item(s) in inbox · reloaded your saved note").waitFor({ state: "attached" });
    await openScreen(page, "inbox");
    assert.equal(await pane(page).getByLabel("Saved note").inputValue(), "Subject: Anna Bianchi\nPlace: Cosenza\n");
    await page.close();
  });
});

describe("Documents: the paste from a website", () => {
  it("is filled, checked, saved and opened in Find, with the link opened from Find in its notes", async () => {
    const shell = documentsShell();
    const { page, problems } = await harness.open(shell, { project: "rossi" });
    const url = "https://www.familysearch.org/search/record/results?q.givenName=Maria&q.surname=Rossi";
    await page.evaluate(
      ([key, record]) => sessionStorage.setItem(key, JSON.stringify(record)),
      [ASSISTIVE_KEY, { url, label: "FamilySearch records", projectId: "rossi", at: Date.now() }],
    );
    await openScreen(page, "inbox");
    const assistive = pane(page).locator("[data-ovix-assistive]");
    await assistive.getByText("FamilySearch records").waitFor();
    assert.equal(await assistive.getByText(url).count(), 1);

    await fillPaste(page, CARD);
    await pane(page).locator('[data-ovix-work="paste"]').waitFor();
    assert.deepEqual(await fieldValues(page), ["Maria Rossi", "Sellia", "1895", "Giuseppe Rossi & Anna Bruno"]);
    const notes = await field(page, "Other notes").inputValue();
    assert.match(notes, /^Pasted from familysearch; Birth date seen: 6 May 1895; Verify: name from first capitalized multi-word line/);
    assert.ok(notes.endsWith(`\n\nOpened from Find: FamilySearch records\n${url}\n`), notes);
    // The link is used up.
    assert.equal(await assistive.count(), 0);
    assert.equal(await page.evaluate((key) => sessionStorage.getItem(key), ASSISTIVE_KEY), null);
    assert.equal(
      await pane(page).locator("[data-ovix-paste-status]").textContent(),
      "Fields filled with low-confidence guesses — check Name / Town / Year, tick I checked, then Save & open Find.",
    );
    assert.match(await pane(page).locator("[data-ovix-parser-notes]").textContent(), /^Parser notes: birth year from labeled Birth field · /);
    assert.equal(await pane(page).locator('[data-ovix-fill-hint="error"]').textContent(),
      "Filled from website paste (familysearch) — unverified heuristics; check every field, then confirm below.");

    // The name typed over the guess stays when the next paste comes; the rest is the new card's,
    // but for the parents, which the new card does not name.
    await field(page, "Name").fill("Maria Assunta Rossi");
    await fillPaste(page, "Name: Anna Bruno\nBirth: 1870 in Cosenza");
    await page.waitForFunction(() => document.querySelector('[data-ovix-work] input[value="Cosenza"]'));
    assert.deepEqual(await fieldValues(page), ["Maria Assunta Rossi", "Cosenza", "1870", "Giuseppe Rossi & Anna Bruno"]);

    // A weak guess must be ticked before Find; "Save only" is always there.
    await fillPaste(page, CARD);
    const saveAndFind = pane(page).locator("[data-ovix-work]").getByRole("button", { name: "Save & open Find" });
    await page.waitForFunction(() => document.querySelector('[data-ovix-work] input[type="checkbox"]')?.checked === false);
    assert.equal(await saveAndFind.isDisabled(), true);
    assert.equal(await button(page, "Save only").isEnabled(), true);
    await pane(page).getByLabel(/^I checked these fields/).check();
    const generation = () => page.evaluate(() => Number(sessionStorage.getItem("ovix.findGeneration") ?? 0));
    const before = await generation();
    await saveAndFind.click();
    await paneOf(page, "research").waitFor({ state: "visible" });

    const staged = shell.callsOf("ovix_stage_text_note").map((c) => c.args);
    assert.equal(staged.length, 1);
    assert.equal(staged[0].filename, "what-i-know.txt");
    assert.match(staged[0].text, /^Subject: Maria Assunta Rossi\nBirth: 1895\nPlace: Sellia\nNotes: One generation back: Giuseppe Rossi & Anna Bruno; /);
    assert.deepEqual(shell.requestsOf("intake.add").map((r) => r.args), [{ paths: ["/tmp/ovix-notes/note-1.txt"] }]);
    // The save made Find's links stale, and Find was asked for an automatic search (Find takes
    // the request as it opens).
    assert.equal(await generation(), before + 2);
    assert.deepEqual(problems, []);
    await page.close();
  });

  it("a paste without a name, town or year leaves the fields alone and says so", async () => {
    const shell = documentsShell();
    const { page } = await openDocuments(shell);
    await fillPaste(page, "Obituary\nA kind and generous woman\nSellia");
    await pane(page).locator("[data-ovix-paste-status]").getByText(/^Could not find Name \/ Town \/ Year/).waitFor();
    assert.equal(await pane(page).locator("[data-ovix-work]").count(), 0);
    assert.equal(
      await pane(page).locator("[data-ovix-note] [data-ovix-inline]").textContent(),
      "Paste did not yield fields. Copy the person name, birth, and place from the site, then Paste again.",
    );
    await page.close();
  });

  it("finds names inside a long paste and selects them in the paste box", async () => {
    const shell = documentsShell();
    const { page } = await openDocuments(shell);
    const box = pane(page).getByLabel("Paste FamilySearch or Ancestry result text");
    await box.fill("x".repeat(700));
    assert.equal(await pane(page).locator("[data-ovix-find-row]").count(), 0);
    const text = `Records for Rossi\n${"lorem ipsum ".repeat(60)}\nBorn in SELLIA, Catanzaro\n${"dolor ".repeat(20)}\nsellia again`;
    await box.fill(text);
    const search = pane(page).getByLabel("Search in paste text");
    await search.fill("Sellia");
    await pane(page).locator("[data-ovix-match-count]").getByText("2 matches").waitFor();
    const selected = () => page.evaluate(() => {
      const el = document.querySelector('[aria-label="Paste FamilySearch or Ancestry result text"]');
      return [el.selectionStart, el.selectionEnd, document.activeElement === el];
    });
    const first = text.indexOf("SELLIA");
    const second = text.lastIndexOf("sellia");
    await search.press("Enter");
    assert.deepEqual(await selected(), [first, first + 6, true]);
    await button(page, "Next").click();
    assert.deepEqual(await selected(), [second, second + 6, true]);
    await button(page, "Next").click();
    assert.deepEqual(await selected(), [first, first + 6, true]);
    // A new query starts from none: Shift+Enter goes to the last match.
    await search.fill("sellia");
    await search.press("Shift+Enter");
    assert.deepEqual(await selected(), [second, second + 6, true]);
    await search.fill("Napoli");
    await pane(page).locator("[data-ovix-match-count]").getByText("0 matches").waitFor();
    assert.equal(await button(page, "Prev").isDisabled(), true);
    await page.close();
  });
});

describe("Documents: adding a person", () => {
  it("shows the duplicate notice, then adds anyway and opens Approve", async () => {
    const shell = documentsShell();
    const proposed = [];
    shell.engine["truth.propose-person"] = (req) => {
      proposed.push(req.args);
      return proposed.length === 1
        ? engineFail("[ALREADY_PENDING] Maria Rossi is already waiting in Approve (prop_20250101_ab)", "OVIX_EXIT")
        : engineOk({ proposal_id: "prop_2" });
    };
    const { page } = await openDocuments(shell);
    await fillPaste(page, LABELLED);
    await field(page, "One generation back (optional)").fill("Giuseppe Rossi");
    await field(page, "Other notes").fill("  emigrated 1913  ");
    await button(page, "Add person (Approve once)").click();
    const notice = pane(page).locator('[data-ovix-duplicate="pending"]');
    await notice.waitFor();
    assert.equal(await notice.locator("strong").textContent(), "Already waiting in Approve");
    assert.equal(await notice.getByText("Maria Rossi is already waiting in Approve (prop_20250101_ab)").count(), 1);
    assert.equal(await notice.getByRole("button", { name: "Open Approve →" }).count(), 1);
    assert.equal(await button(page, "Add person (Approve once)").isDisabled(), true);
    assert.deepEqual(proposed[0], {
      name: "Maria Rossi",
      place: "Sellia",
      birthYear: "1895",
      notes: "One generation back: Giuseppe Rossi; emigrated 1913",
    });

    await notice.getByRole("button", { name: "This is a different person — add anyway" }).click();
    await paneOf(page, "approve").waitFor({ state: "visible" });
    assert.deepEqual(proposed[1], { ...proposed[0], force: true });
    // Each add saved the fields as the project's note first.
    assert.equal(shell.callsOf("ovix_stage_text_note").length, 2);
    assert.equal(await lineOf(page, "inbox", "status").textContent(), "Maria Rossi is waiting in Approve — confirm once there.");

    // Back on Documents the same person is known to be queued.
    await openScreen(page, "inbox");
    assert.equal(await button(page, "Already queued — open Approve →").count(), 1);
    assert.equal(await button(page, "Add person (Approve once)").count(), 0);
    await page.close();
  });
});

const PNG_BYTES = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 1, 2, 3, 250, 251, 252];
const READ = {
  text: "Maria Rossi\nBirth 1895 · Sellia, Catanzaro, Italy\nFather Giuseppe Rossi",
  provider: "tesseract",
  confidence_notes: ["provider tesseract", "language eng"],
  lines: ["Maria Rossi", "Birth 1895 · Sellia, Catanzaro, Italy", "Father Giuseppe Rossi"],
};

/** Pastes the PNG into the OCR box, as Ctrl+V with the box focused does. */
async function pasteScreenshot(page) {
  const ocrBox = pane(page).getByRole("region", { name: "Read screenshot for on-device OCR" });
  await ocrBox.focus();
  await ocrBox.evaluate((box, bytes) => {
    const data = new DataTransfer();
    data.items.add(new File([new Uint8Array(bytes)], "image.png", { type: "image/png" }));
    box.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
  }, PNG_BYTES);
}

describe("Documents: reading a screenshot", () => {
  it("reads an image pasted into the OCR box and fills the fields; a read that fills nothing says so", async () => {
    const shell = documentsShell();
    const answers = [
      READ,
      { text: "Photo gallery\nSources\nView tree", provider: "tesseract", confidence_notes: ["provider tesseract", "language eng"], lines: [] },
      { text: "", provider: "tesseract", confidence_notes: ["provider tesseract", "language eng", "weak_ocr: no text recognized"] },
    ];
    shell.commands["ovix_platform_ocr"] = () => answers.shift();
    shell.commands["ovix_pick_files"] = () => ["/home/me/Pictures/card two.png"];
    const { page } = await openDocuments(shell);
    const status = pane(page).locator("[data-ovix-ocr-status]");
    assert.equal(await status.textContent(), "Ready for a printed English screenshot.");
    await pasteScreenshot(page);
    await status.getByText("Screenshot read on-device — check Name / Town / Year, then Save & open Find.").waitFor();
    assert.equal(await status.getAttribute("data-ovix-ocr-status"), "ok");
    assert.deepEqual(shell.callsOf("ovix_platform_ocr")[0].args, {
      args: { imagePath: null, imageBase64: Buffer.from(PNG_BYTES).toString("base64") },
    });
    assert.deepEqual((await fieldValues(page)).slice(0, 3), ["Maria Rossi", "Sellia", "1895"]);
    assert.equal(await pane(page).getByLabel("Paste FamilySearch or Ancestry result text").inputValue(), READ.text);
    // A screenshot always asks for the tick.
    assert.equal(await pane(page).locator('[data-ovix-fill-hint="error"]').textContent(),
      "Filled from screenshot OCR — unverified heuristics; check every field, then confirm below.");
    assert.match(await pane(page).locator("[data-ovix-parser-notes]").textContent(), /^Parser notes: from screenshot OCR · OCR: provider tesseract · /);

    await button(page, "Choose screenshot…").click();
    await status.getByText(/^Could not find Name \/ Town \/ Year/).waitFor();
    assert.equal(await status.getAttribute("data-ovix-ocr-status"), "error");
    assert.deepEqual(shell.callsOf("ovix_pick_files").at(-1).args, {
      opts: {
        title: "Choose screenshot for on-device OCR",
        filters: [{ name: "Images", extensions: ["png", "jpg", "jpeg", "webp", "gif", "tif", "tiff", "bmp"] }],
      },
    });
    assert.deepEqual(shell.callsOf("ovix_platform_ocr")[1].args, { args: { imagePath: "/home/me/Pictures/card two.png", imageBase64: null } });
    // The fields of the first read stay.
    assert.deepEqual((await fieldValues(page)).slice(0, 3), ["Maria Rossi", "Sellia", "1895"]);

    await button(page, "Choose screenshot…").click();
    await status.getByText("Could not read screenshot — weak_ocr: no text recognized. Paste website text instead.").waitFor();
    await page.close();
  });

  it("reads an image dropped on the OCR box instead of adding it; other drops are added", async () => {
    const shell = documentsShell();
    shell.commands["ovix_platform_ocr"] = () => READ;
    const { page } = await openDocuments(shell);
    await lineOf(page, "inbox", "status").getByText("2 item(s) in inbox").waitFor();
    const ocrBox = pane(page).locator("[data-ovix-ocr-box]");
    await ocrBox.scrollIntoViewIfNeeded();
    const box = await ocrBox.boundingBox();
    const inBox = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    await emitShellEvent(page, shell, "ovix://drag-over", { position: inBox });
    await pane(page).locator('[data-ovix-ocr-box="highlighted"]').waitFor();
    assert.equal(await pane(page).locator('[data-ovix-drop-box="highlighted"]').count(), 0);
    await emitShellEvent(page, shell, "ovix://drag-drop", { paths: ["/home/me/notes.pdf", "/home/me/Desktop/Card.PNG"], position: inBox });
    await pane(page).locator("[data-ovix-ocr-status]").getByText(/^Screenshot read on-device/).waitFor();
    assert.deepEqual(shell.callsOf("ovix_platform_ocr").map((c) => c.args), [{ args: { imagePath: "/home/me/Desktop/Card.PNG", imageBase64: null } }]);
    assert.equal(shell.requestsOf("intake.add").length, 0);
    assert.equal(await pane(page).locator('[data-ovix-ocr-box="highlighted"]').count(), 0);

    // No image among the files: they go to the intake, as anywhere else on the window.
    await emitShellEvent(page, shell, "ovix://drag-drop", { paths: ["/home/me/notes.pdf"], position: inBox });
    await page.waitForFunction(() => document.querySelector('[data-ovix-pane="inbox"] [data-ovix-line="status"]')?.textContent === "2 item(s) in inbox");
    assert.deepEqual(shell.requestsOf("intake.add").map((r) => r.args), [{ paths: ["/home/me/notes.pdf"] }]);
    assert.equal(shell.callsOf("ovix_platform_ocr").length, 1);
    await page.close();
  });
});

describe("Documents: the page scroll after a read", () => {
  it("a read that ends brings the working panel into view at once, unless the user scrolled while it ran", async () => {
    const shell = documentsShell();
    // Each screenshot read is held until the test answers it.
    const reads = [];
    shell.commands["ovix_platform_ocr"] = () => new Promise((resolve) => reads.push(() => resolve(READ)));
    const nextRead = async () => {
      await until(() => reads.length > 0, "a screenshot read (ovix_platform_ocr)");
      return reads.shift();
    };
    const { page, problems } = await openDocuments(shell);
    // When the paste panel above the view grows with a read's answer, chromium keeps what is in
    // view in place by scrolling (scroll anchoring): the browser's move, not the page's, which is
    // what is checked here.
    await page.addStyleTag({ content: "html { overflow-anchor: none; }" });
    await lineOf(page, "inbox", "status").getByText("2 item(s) in inbox").waitFor();
    const frame = () => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
    // What the page shows at the moment the answer of a read is drawn (the observer runs right
    // after that commit), and how often the page scrolls from then on.
    const watchAnswer = () =>
      page.evaluate(() => {
        const status = document.querySelector('[data-ovix-pane="inbox"] [data-ovix-ocr-status]');
        window.__scrollsAfterAnswer = 0;
        window.addEventListener("scroll", () => window.__scrollsAfterAnswer++, { passive: true });
        window.__answerDrawn = new Promise((resolve) => {
          const observer = new MutationObserver(() => {
            if (!status.textContent.startsWith("Screenshot read on-device")) return;
            observer.disconnect();
            const panel = document.querySelector("[data-ovix-work]")?.getBoundingClientRect();
            resolve({ scrollY: window.scrollY, panelShown: panel !== undefined && panel.top >= 0 && panel.top < window.innerHeight });
          });
          observer.observe(status, { childList: true, characterData: true, subtree: true });
        });
      });
    const answerDrawn = () => within(page.evaluate(() => window.__answerDrawn), "the read's answer drawn");
    // Two animation frames after the answer: whatever the page left for a later frame has run.
    const laterFrames = async () => {
      await frame();
      await frame();
    };

    // The user scrolls up while the read runs (as the wheel would): the answer fills the fields and
    // leaves the page where the user put it.
    await pane(page).locator("[data-ovix-ocr-box]").evaluate((box) => box.scrollIntoView({ block: "start", behavior: "instant" }));
    await pasteScreenshot(page);
    const first = await nextRead();
    const [before, scrolledTo] = await page.evaluate(() => {
      const at = window.scrollY;
      window.scrollBy({ top: -120, behavior: "instant" });
      return [at, window.scrollY];
    });
    assert.ok(scrolledTo < before, `the page could not be scrolled up from ${before}`);
    await frame();
    await watchAnswer();
    first();
    const left = await answerDrawn();
    await laterFrames();
    assert.deepEqual((await fieldValues(page)).slice(0, 3), ["Maria Rossi", "Sellia", "1895"]);
    assert.equal(left.scrollY, scrolledTo);
    assert.equal(await page.evaluate(() => window.scrollY), scrolledTo);
    assert.equal(await page.evaluate(() => window.__scrollsAfterAnswer), 0, "the page moved after the answer came");

    // A read during which nobody scrolls brings the panel into view in the commit that fills it,
    // and the page stays there.
    await pasteScreenshot(page);
    const second = await nextRead();
    await frame();
    await watchAnswer();
    second();
    const drawn = await answerDrawn();
    assert.equal(drawn.panelShown, true, "the working panel was not in view when the answer was drawn");
    assert.notEqual(drawn.scrollY, scrolledTo);
    await laterFrames();
    assert.equal(await page.evaluate(() => window.scrollY), drawn.scrollY, "the page moved again after the answer");
    assert.deepEqual(problems, []);
    await page.close();
  });
});

describe("Documents: a project change", () => {
  it("clears the fields and their checks, and drops a late listing of the project left", async () => {
    const shell = documentsShell();
    const bianchiItem = { sha256: "ccc333", filename: "lettera.pdf", kind: "document", declared_tier: "family_private" };
    let releaseRossi = null;
    shell.engine["intake.list"] = (req) => {
      if (req.projectId === "bianchi") return engineOk({ items: [bianchiItem] });
      const answer = engineOk({ items: ITEMS });
      if (shell.requestsOf("intake.list").length === 1) return answer;
      return new Promise((resolve) => (releaseRossi = () => resolve(answer)));
    };
    const { page } = await openDocuments(shell);
    await lineOf(page, "inbox", "status").getByText("2 item(s) in inbox").waitFor();
    await fillPaste(page, CARD);
    await field(page, "Name").fill("Maria Assunta Rossi");
    await pane(page).getByLabel(/^I checked these fields/).check();

    // A listing of rossi is still out when the project changes (on Home: this screen's picker
    // waits while it lists).
    await button(page, "Refresh list").click();
    await page.waitForFunction(() => document.querySelector('[data-ovix-pane="inbox"] [aria-busy="true"]'));
    assert.equal(await pane(page).locator("#inbox-project").isDisabled(), true);
    await openScreen(page, "home");
    await page.locator('[data-ovix-open-project="bianchi"]').click();
    await openScreen(page, "inbox");
    // bianchi's listing waits for rossi's, still out (the engine runs one at a time).
    releaseRossi();
    await lineOf(page, "inbox", "status").getByText("1 item(s) in inbox").waitFor();
    assert.equal(await pane(page).locator("[data-ovix-work]").count(), 0);
    await settled(page, shell);
    assert.deepEqual(await pane(page).locator("[data-ovix-file]").evaluateAll((rows) => rows.map((r) => r.dataset.ovixFile)), ["ccc333"]);
    assert.equal(await lineOf(page, "inbox", "status").textContent(), "1 item(s) in inbox");

    // The check of rossi's fill does not hold for bianchi's document.
    await pane(page).getByRole("button", { name: "What does this say?", exact: true }).click();
    await pane(page).locator('[data-ovix-work="document"]').getByText("lettera.pdf").waitFor();
    assert.equal(await pane(page).getByLabel(/^I checked these fields/).count(), 0);
    assert.deepEqual(await fieldValues(page), ["", "", "", ""]);

    // A fill in bianchi starts from empty fields: the name typed for rossi does not come along.
    await fillPaste(page, "Place: Sellia\nBirth: 1870");
    await page.waitForFunction(() => document.querySelector('[data-ovix-work] input[value="Sellia"]'));
    assert.deepEqual(await fieldValues(page), ["", "Sellia", "1870", ""]);
    await page.close();
  });

  it("a document open when the project changes is not read for the next project", async () => {
    const shell = documentsShell();
    shell.engine["intake.read"] = (req) => (req.args.sha256 ? engineOk({ text: "Subject: Giuseppe Rossi\nPlace: Sellia\n" }) : engineFail("no note yet"));
    const { page } = await openDocuments(shell);
    await lineOf(page, "inbox", "status").getByText("2 item(s) in inbox").waitFor();
    await pane(page).locator("[data-ovix-file]").nth(0).getByRole("button", { name: "What does this say?" }).click();
    await page.waitForFunction(() => document.querySelector('[data-ovix-work] input[value="Giuseppe Rossi"]'));
    await pane(page).locator("#inbox-project").selectOption("bianchi");
    await lineOf(page, "inbox", "status").getByText("2 item(s) in inbox").waitFor();
    await settled(page, shell);
    assert.equal(await pane(page).locator("[data-ovix-work]").count(), 0);
    assert.deepEqual(
      shell.requestsOf("intake.read").filter((r) => r.args.sha256).map((r) => [r.projectId, r.args.sha256]),
      [["rossi", "aaa111"]],
    );
    await page.close();
  });

  it("a project dropped while its listing is out leaves the screen usable", async () => {
    const shell = documentsShell();
    // The stored project is no longer listed; the frame learns so while Documents lists it.
    const heldListings = [];
    shell.engine["project.list"] = () => new Promise((resolve) => heldListings.push(() => resolve(engineOk([{ project_id: "rossi" }]))));
    let releaseGone = null;
    shell.engine["intake.list"] = () => new Promise((resolve) => (releaseGone = () => resolve(engineOk({ items: ITEMS }))));
    const { page } = await openDocuments(shell, { project: "gone", startReads: false });
    // The listing on opening waits for the start-up listing (one engine run at a time); the
    // user's own listing goes at once.
    await button(page, "Refresh list").click();
    await page.waitForFunction(() => document.querySelector('[data-ovix-pane="inbox"] [aria-busy="true"]'));
    assert.equal(await button(page, "Add files…").isDisabled(), true);

    for (const release of heldListings) release();
    await pane(page).locator("#inbox-project").getByRole("option", { name: "Choose a project…" }).waitFor({ state: "attached" });
    // The screen's own listing without a project (on a timer after the change) comes first: it
    // ends the busy state of the listing still out.
    await page.waitForFunction(() => !document.querySelector('[data-ovix-pane="inbox"] [aria-busy="true"]'));
    releaseGone();
    await settled(page, shell);
    // The late listing of the project left is dropped, and nothing holds the screen busy.
    assert.equal(await pane(page).locator("[data-ovix-file]").count(), 0);
    assert.equal(await pane(page).locator('[aria-busy="true"]').count(), 0);
    assert.equal(await pane(page).locator("#inbox-project").isEnabled(), true);
    assert.equal(await button(page, "Add files…").isEnabled(), true);
    await page.close();
  });
});
