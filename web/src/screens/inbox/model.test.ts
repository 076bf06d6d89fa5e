import { describe, expect, it } from "vitest";
import type { IntakeItem } from "../../engine";
import { blankNoteTemplate } from "../../workflow/savedNote";
import { NO_MARKS, marksOfShown, type FillOutcome } from "./capture";
import { EMPTY_FIELDS, PASTE_KEY, defaultRead, type WorkFields } from "./documents";
import {
  EMPTY_WORK,
  addPersonProblem,
  editedWork,
  filledFromNote,
  filledWork,
  inboxView,
  linkedNote,
  nextActionOf,
  noteTakesSaved,
  openedFields,
  openedWork,
  practiceFields,
  practiceReadOf,
  practiceRefusal,
  practiceStatus,
  proposedPerson,
  reloadedStatus,
  saveProblem,
  searchBackNote,
  showOpened,
  type InboxState,
  type WorkState,
} from "./model";

const PLATFORMS = {
  mac: { userAgent: "Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0) AppleWebKit/605.1.15", platform: "MacIntel" },
  windows: { userAgent: "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 Edg/120", platform: "Win32" },
  linux: { userAgent: "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko)", platform: "Linux x86_64" },
  other: { userAgent: "Mozilla/5.0 (X11; FreeBSD amd64)", platform: "FreeBSD amd64" },
};

const PHOTO: IntakeItem = { sha256: "p1", filename: "atto.jpg", kind: "photo", declared_tier: "" };
const PDF: IntakeItem = { sha256: "d1", filename: "certificato.pdf", kind: "document", declared_tier: "" };
const NOTE: IntakeItem = { sha256: "t1", filename: "what-i-know.txt", kind: "text", declared_tier: "" };

const state = (over: Partial<InboxState> = {}, work: Partial<WorkState> = {}): InboxState => ({
  projectId: "rossi",
  items: [PHOTO, PDF, NOTE],
  listRead: { state: "listed" },
  listing: false,
  saving: false,
  held: false,
  practiceSha: null,
  vaultFolder: "/home/me/OvixVault",
  customFolder: "",
  note: "",
  work: { ...EMPTY_WORK, ...work },
  nextAction: null,
  subject: null,
  assistive: null,
  paste: { text: "", status: "", query: "", match: -1 },
  ocr: { busy: false, status: "", highlight: false },
  dropHighlight: false,
  cached: new Set(),
  platform: PLATFORMS.linux,
  ...over,
});

describe("screenshot reading by system", () => {
  it.each([
    ["mac", "Read screenshot (Mac)", "On-device OCR (Apple Vision) — image stays on this Mac.", " On Mac, you can also Read screenshot below (on-device OCR).", ", Read screenshot (Mac),"],
    ["windows", "Read screenshot (Windows)", "On-device OCR (Windows.Media.Ocr) — image stays on this PC.", " On Windows, you can also", ", Read screenshot (Windows),"],
    ["linux", "Read screenshot (Linux)", "On-device OCR (Tesseract) — image stays on this computer. Paste a screenshot here (Ctrl+V)", " On Linux, you can also", ", Read screenshot (Linux),"],
  ] as const)("%s: offered, with its own hint", (system, title, hint, pasteHint, dropHint) => {
    const v = inboxView(state({ platform: PLATFORMS[system] }));
    expect(v.ocr).toMatchObject({
      offered: true,
      title,
      boxFocusable: true,
      boxText: "Paste or drop screenshot here",
      chooseDisabled: false,
      chooseTitle: "Choose a PNG/JPEG screenshot",
      chooseReason: null,
      status: { text: "Ready for a printed English screenshot.", error: false },
    });
    expect(v.ocr.hint.startsWith(hint)).toBe(true);
    expect(v.paste.hint).toContain(pasteHint);
    expect(v.dropHint).toContain(dropHint);
  });

  it("elsewhere every control is off and says why", () => {
    const v = inboxView(state({ platform: PLATFORMS.other, assistive: { url: "https://x", label: "X", projectId: "rossi", at: 1 } }));
    expect(v.ocr).toMatchObject({
      offered: false,
      title: "Read screenshot",
      boxFocusable: false,
      boxText: "Unavailable on this OS",
      chooseDisabled: true,
      chooseTitle: "Not available on this OS yet — paste website text",
      chooseReason: "Not available on this OS yet — paste website text",
      status: { text: "OCR unavailable — paste website text instead.", error: true },
    });
    expect(v.ocr.hint).toMatch(/^Screenshot OCR is not available yet on this OS\./);
    expect(v.paste.hint).toContain(" Screenshot OCR is not available on Linux yet — paste text here.");
    expect(v.dropHint).toBe(
      "Saved only — Ovix does not OCR them on drop. Then open What does this say? and type, paste website text above, or fill from your note.",
    );
    expect(v.assistive).toMatchObject({ button: "paste", buttonDisabled: false, noOcrHint: true });
  });

  it.each([
    ["OCR may be weak — check every field, or paste website text instead.", true],
    ["Screenshot read on-device — check Name / Town / Year, then Save & open Find.", false],
    ["Could not find Name / Town / Year — paste labeled result text from FamilySearch or Ancestry, then try again.", true],
    ["Screenshot OCR failed — boom. Paste website text instead.", true],
  ])("the status %j is an error: %s", (status, error) => {
    expect(inboxView(state({ ocr: { busy: false, status, highlight: false } })).ocr.status).toEqual({ text: status, error });
  });

  it("reading: the box says so and nothing can be chosen; without a project the box takes no focus", () => {
    expect(inboxView(state({ ocr: { busy: true, status: "", highlight: true } })).ocr).toMatchObject({
      boxText: "Reading screenshot on-device…",
      chooseDisabled: true,
      chooseReason: null,
      highlight: true,
    });
    // Choosing says that a project is needed.
    expect(inboxView(state({ projectId: "" })).ocr).toMatchObject({ boxFocusable: false, chooseDisabled: false });
  });
});

describe("the screen around the working panel", () => {
  it.each([
    ["listing", { listing: true }],
    ["saving", { saving: true }],
    ["a practice read", { practiceSha: "p1" }],
  ])("%s makes the screen busy", (_case, over) => {
    const v = inboxView(state(over));
    expect([v.busy, v.pickerDisabled, v.importDisabled, v.addFilesDisabled, v.files.every((f) => f.openDisabled)]).toEqual([true, true, true, true, true]);
  });

  it("refresh needs a project and no listing; the folder hint names a custom folder", () => {
    expect(inboxView(state({ projectId: "" })).refreshDisabled).toBe(true);
    expect(inboxView(state({ listing: true })).refreshDisabled).toBe(true);
    expect(inboxView(state({ saving: true })).refreshDisabled).toBe(false);
    expect(inboxView(state()).folderHint).toBe("Saved privately on this computer");
    expect(inboxView(state({ customFolder: "/srv/vault" })).folderHint).toBe("Custom folder: /srv/vault");
  });

  it("the file table says which documents have saved fields", () => {
    expect(inboxView(state({ cached: new Set(["d1"]) })).files.map((f) => f.status)).toEqual(["Not typed yet", "Fields saved", "Not typed yet"]);
  });

  it.each([
    ["listed, with files", [PHOTO, PDF], { state: "listed" }, "Files (2)", null],
    ["listed, none", [], { state: "listed" }, "Files (0)", { text: "Empty — save a note or add files.", error: false }],
    ["no project", [], { state: "idle" }, "Files (0)", { text: "Empty — save a note or add files.", error: false }],
    ["a first listing out", [], { state: "loading" }, "Files", { text: "Loading files…", error: false }],
    ["a listing out over listed files", [PHOTO], { state: "loading" }, "Files (1)", null],
    ["a failed listing", [], { state: "failed", message: "vault locked" }, "Files", { text: "Could not list the files — the reason is on the error line below.", error: true }],
  ] as const)("the file table, %s", (_case, items, listRead, heading, note) => {
    const v = inboxView(state({ items, listRead }));
    expect([v.filesHeading, v.filesNote]).toEqual([heading, note]);
  });

  it("the link opened from Find: for its project only, its address cut at 96 characters", () => {
    const url = "https://www.familysearch.org/search/record/results?" + "q=".repeat(40);
    const record = { url, label: "  FamilySearch  ", projectId: "rossi", at: 1 };
    expect(inboxView(state({ assistive: record })).assistive).toEqual({
      label: "FamilySearch",
      url: `${url.slice(0, 96)}…`,
      button: "ocr",
      buttonDisabled: false,
      noOcrHint: false,
    });
    expect(inboxView(state({ assistive: { ...record, url: "https://a.b/c", label: "" } })).assistive).toMatchObject({ label: "Find link", url: "https://a.b/c" });
    expect(inboxView(state({ assistive: record, ocr: { busy: true, status: "", highlight: false } })).assistive?.buttonDisabled).toBe(true);
    expect(inboxView(state({ assistive: { ...record, projectId: "bianchi" } })).assistive).toBeNull();
  });

  it("the next step names the years and the first certificate", () => {
    const next = { id: "", title: "Births in Sellia", why: "Online from 1866.", yearsWindow: "1890–1900", certificateTypes: ["birth act", "baptism"], actions: [], openLinkLabels: [], doneWhen: "", antenatiNote: null, treeTip: null };
    expect(inboxView(state({ nextAction: next })).nextAction).toEqual({
      title: "Next: Births in Sellia",
      years: "Years to search: 1890–1900 · start with birth act",
      why: "Online from 1866.",
      openFindDisabled: false,
    });
    expect(inboxView(state({ nextAction: { ...next, certificateTypes: [] } })).nextAction?.years).toBe("Years to search: 1890–1900");
  });

  it("the note's Save & open Find needs a find-ready note", () => {
    expect(inboxView(state({ note: "Subject: Maria Rossi\nPlace: Sellia\n" })).note.saveAndFindDisabled).toBe(false);
    expect(inboxView(state({ note: "Subject: Maria Rossi\nBirth: 189\n" })).note.saveAndFindDisabled).toBe(true);
    expect(inboxView(state({ note: "Subject: Maria Rossi\nPlace: Sellia\n", saving: true })).note.saveAndFindDisabled).toBe(true);
  });

  it("the search row: from 800 characters, with its count", () => {
    const text = "Rossi ".repeat(140);
    expect(inboxView(state({ paste: { text, status: "", query: "rossi", match: -1 } })).paste).toMatchObject({ showFind: true, count: "140 matches", stepDisabled: false });
    expect(inboxView(state({ paste: { text, status: "", query: "", match: -1 } })).paste).toMatchObject({ count: "", stepDisabled: true });
    expect(inboxView(state({ paste: { text: "Rossi", status: "", query: "rossi", match: -1 } })).paste).toMatchObject({ showFind: false, count: "" });
    expect(inboxView(state({ paste: { text: "  ", status: "", query: "", match: -1 } })).paste).toMatchObject({ fillDisabled: true, clearDisabled: false });
  });
});

const READY = { name: "Maria Rossi", town: "Sellia", year: "1895", parents: "", notes: "" };

describe("the working panel", () => {
  it.each([
    ["nothing selected", null],
    ["a document no longer listed", "gone"],
  ])("is closed with %s", (_case, selection) => {
    expect(inboxView(state({}, { selection })).work).toBeNull();
  });

  it.each([
    ["an unchecked weak fill", { needsCheck: true }, {}, { saveFindDisabled: true, addDisabled: true, saveOnlyDisabled: false, fillHintIsError: true, showCheck: true }],
    ["a checked weak fill", { needsCheck: true, checked: true }, {}, { saveFindDisabled: false, addDisabled: false, fillHintIsError: false, showCheck: true }],
    ["a duplicate notice", { duplicate: { kind: "pending", message: "m", name: "n" } }, {}, { saveFindDisabled: false, addDisabled: true }],
    ["saving", {}, { saving: true }, { saveFindDisabled: true, addDisabled: true, saveOnlyDisabled: true, inputsDisabled: true, closeDisabled: true, searchBackDisabled: true }],
    ["no project", {}, { projectId: "" }, { saveFindDisabled: true, addDisabled: true, saveOnlyDisabled: true }],
  ] as const)("%s", (_case, work, over, expected) => {
    const v = inboxView(state(over, { selection: PASTE_KEY, fields: READY, ...work }));
    expect(v.work).toMatchObject(expected);
  });

  it("for the pasted text: its hint and up to six parser notes, never the TENTATIVE one", () => {
    const notes = ["TENTATIVE — check every field", "a", "b", "c", "d", "e", "f", "g"];
    const v = inboxView(state({}, { selection: PASTE_KEY, parserNotes: notes }));
    expect(v.work).toMatchObject({ isPaste: true, document: null, parserNotes: "a · b · c · d · e · f", showReveal: false, showPractice: false, showWeakHint: false });
    // A document opened after a paste shows no parser notes.
    expect(inboxView(state({}, { selection: "d1", parserNotes: notes })).work?.parserNotes).toBe("");
  });

  it.each([
    ["a photo", "p1", "image", true],
    ["a pdf", "d1", "doc", false],
    ["a text", "t1", "text", false],
  ] as const)("%s: its kind, and the practice read only for images", (_case, selection, kind, practice) => {
    expect(inboxView(state({}, { selection })).work).toMatchObject({ documentKind: kind, showPractice: practice, showReveal: true, revealDisabled: false });
  });

  it("a document's read: weak without fields asks for typing, a good one shows its hints", () => {
    expect(inboxView(state({}, { selection: "p1" })).work?.showWeakHint).toBe(true);
    expect(inboxView(state({}, { selection: "p1", fields: READY })).work?.showWeakHint).toBe(false);
    expect(inboxView(state({ practiceSha: "p1" }, { selection: "p1" })).work).toMatchObject({ showWeakHint: false, practiceRunning: true, inputsDisabled: true });
    const entities = Array.from({ length: 10 }, (_, i) => ({ kind: "hint", span: `s${i}` }));
    const read = { ...defaultRead("p1"), ocrWeak: false, entities };
    expect(inboxView(state({}, { selection: "p1", read })).work).toMatchObject({ showWeakHint: false, practiceHints: "s0 · s1 · s2 · s3 · s4 · s5 · s6 · s7" });
    expect(inboxView(state({ vaultFolder: "" }, { selection: "p1" })).work?.revealDisabled).toBe(true);
  });

  it.each([
    ["pending_approve", "queued"],
    ["on_tree", "onTree"],
  ] as const)("a person already %s replaces the add button", (status, control) => {
    const subject = { name: "maria  rossi", year: "1895", place: "Sellia, Catanzaro", status, updatedAt: 1 };
    expect(inboxView(state({ subject }, { selection: PASTE_KEY, fields: READY, marks: NO_MARKS })).work?.addControl).toBe(control);
    // Another year is another person.
    expect(inboxView(state({ subject }, { selection: PASTE_KEY, fields: { ...READY, year: "1901" } })).work?.addControl).toBe("add");
  });

  it("offers the search one generation back while a text is remembered", () => {
    expect(inboxView(state({}, { selection: PASTE_KEY, parentsBack: "Giuseppe & Anna" })).work?.showSearchBack).toBe(true);
    expect(inboxView(state({}, { selection: PASTE_KEY })).work?.showSearchBack).toBe(false);
  });
});

const fields = (over: Partial<WorkFields>): WorkFields => ({ ...EMPTY_FIELDS, ...over });
const FILE_HINT = "Filled from this file — edit if anything is wrong.";
const NOTE_HINT = "Filled from your note above — change if this act is someone else.";

describe("opening a document", () => {
  it.each([
    ["nothing saved, no text, no note", null, null, "", fields({}), ""],
    ["the saved fields alone", fields({ name: "Maria Rossi", town: "Sellia" }), null, "", fields({ name: "Maria Rossi", town: "Sellia" }), ""],
    [
      "a text file fills what was not saved, then the note what the file lacks",
      null,
      "Subject: Giuseppe Rossi\nPlace: Sellia\n",
      "Subject: Maria Rossi\nBirth: 1895\n",
      fields({ name: "Giuseppe Rossi", town: "Sellia", year: "1895" }),
      FILE_HINT,
    ],
    [
      "saved fields come before the file's",
      fields({ name: "Anna Bruno" }),
      "Subject: Giuseppe Rossi\nPlace: Sellia\n",
      "",
      fields({ name: "Anna Bruno", town: "Sellia" }),
      FILE_HINT,
    ],
    [
      "a file that only repeats the saved fields says nothing of itself",
      fields({ name: "Maria Rossi", town: "Sellia" }),
      "Subject: Maria Rossi\nPlace: Sellia\n",
      "Subject: Maria Rossi\nNotes: One generation back: Antonio Rossi\n",
      fields({ name: "Maria Rossi", town: "Sellia", parents: "Antonio Rossi" }),
      NOTE_HINT,
    ],
    ["a file that is not find-ready gives no file hint", null, "Subject: Giuseppe Rossi\n", "", fields({ name: "Giuseppe Rossi" }), ""],
    ["a note that names nobody is left out", null, null, "Notes: emigrated 1913\n", fields({}), ""],
    ["a note that changes nothing gives no hint", fields({ name: "Maria Rossi" }), null, "Subject: Maria Rossi\n", fields({ name: "Maria Rossi" }), ""],
  ] as const)("%s", (_case, cached, fileText, note, expected, hint) => {
    expect(openedFields(cached, fileText, note)).toEqual({ fields: expected, hint });
  });

  it("shows the opened fields only where nothing was written since the open began", () => {
    const before = { ...EMPTY_WORK, selection: "t0", fields: fields({ name: "Old", parents: "Old parents" }), fillHint: "old hint" };
    const opening = openedWork(before, "t1", null);
    expect(opening).toMatchObject({ selection: "t1", fillHint: "", inline: "", read: null, marks: marksOfShown(before.fields) });
    const opened = { fields: fields({ name: "Giuseppe", town: "Sellia", parents: "Antonio" }), hint: FILE_HINT };

    // Nothing written meanwhile: the document's fields and hint, none of them a fill's.
    expect(showOpened(opening, opened)).toMatchObject({ fields: opened.fields, marks: NO_MARKS, fillHint: FILE_HINT });

    // A name typed meanwhile stays, and the hint is the user's business then.
    const typed = editedWork(opening, "name", "Maria");
    expect(showOpened(typed, opened)).toMatchObject({ fields: { ...opened.fields, name: "Maria" }, fillHint: "" });

    // A typed parents field keeps the document's hint; a fill meanwhile keeps its own hint.
    expect(showOpened(editedWork(opening, "parents", "Anna"), opened)).toMatchObject({ fields: { ...opened.fields, parents: "Anna" }, fillHint: FILE_HINT });
    const filled = { ...opening, fillHint: "paste hint", sinceOpen: { written: ["town" as const], filled: true } };
    expect(showOpened(filled, opened)).toMatchObject({ fields: { ...opened.fields, town: "" }, fillHint: "paste hint" });
  });
});

describe("editing and filling the working fields", () => {
  it.each([
    ["year", "18a9-55", "1895", true],
    ["name", "Maria", "Maria", true],
    ["notes", "emigrated", "emigrated", false],
  ] as const)("typing into %s", (key, typed, value, clearsHints) => {
    const before = { ...EMPTY_WORK, marks: { ...NO_MARKS, [key]: true }, fillHint: "hint", duplicate: { kind: "pending" as const, message: "m", name: "n" } };
    const after = editedWork(before, key, typed);
    expect(after.fields[key]).toBe(value);
    expect(after.marks[key]).toBe(false);
    expect(after.sinceOpen.written).toEqual([key]);
    expect([after.fillHint, after.duplicate]).toEqual(clearsHints ? ["", null] : ["hint", before.duplicate]);
  });

  it("fill from the note: typed values first, nothing from a note without name, town or year", () => {
    const before = { ...EMPTY_WORK, fields: fields({ name: "Maria Assunta" }), inline: "old" };
    expect(filledFromNote(before, "Notes: only notes\n")).toBeNull();
    expect(filledFromNote(before, "Subject: Maria Rossi\nPlace: Sellia\n")).toMatchObject({
      fields: fields({ name: "Maria Assunta", town: "Sellia" }),
      inline: "",
      fillHint: NOTE_HINT,
      sinceOpen: { written: ["town"], filled: false },
    });
  });

  it.each([
    ["a document open stays selected", "t1", "t1"],
    ["nothing open selects the paste", null, PASTE_KEY],
    ["a document no longer listed gives way to the paste", "gone", PASTE_KEY],
  ])("a fill from pasted text: %s", (_case, selection, selected) => {
    const outcome: Extract<FillOutcome, { ok: true }> = {
      ok: true,
      fields: fields({ name: "Maria Rossi", town: "Sellia" }),
      marks: { ...NO_MARKS, name: true, town: true },
      wrote: { ...NO_MARKS, name: true, town: true },
      parents: null,
      parserNotes: ["n"],
      needsCheck: true,
      fillHint: "check",
      pasteStatus: "",
      assistiveUsed: false,
    };
    const after = filledWork({ ...EMPTY_WORK, selection, parentsBack: "Giuseppe", checked: true }, outcome, [NOTE]);
    expect(after).toMatchObject({ selection: selected, parentsBack: "Giuseppe", needsCheck: true, checked: false, fillHint: "check", sinceOpen: { written: ["name", "town"], filled: true } });
  });
});

describe("the practice read", () => {
  const good = { ...defaultRead("p1"), ocrWeak: false, entities: [{ kind: "person_or_place", span: "Maria Rosa Rossi" }, { kind: "year", span: "1895" }] };

  it("takes the document's own read, else the first, else the default", () => {
    const other = { ...defaultRead("x1"), ocrWeak: false };
    expect(practiceReadOf([other, good], "p1")).toBe(good);
    expect(practiceReadOf([other], "p1")).toBe(other);
    expect(practiceReadOf([], "p1")).toEqual(defaultRead("p1"));
  });

  it.each([
    ["the read's suggestions first, then what is shown, then the note", good, fields({ name: "Typed", town: "Sellia" }), "Subject: Anna\nBirth: 1901\n", fields({ name: "Maria Rosa Rossi", town: "Sellia", year: "1895", parents: "Antonio" }), false],
    ["a weak read leaves the name to the note", defaultRead("p1"), fields({}), "Subject: Anna Bruno\nPlace: Tiriolo\n", fields({ name: "Anna Bruno", town: "Tiriolo", parents: "Antonio" }), true],
    ["a name shown before the note's is not the note's", defaultRead("p1"), fields({ name: "Typed" }), "Subject: Anna Bruno\n", fields({ name: "Typed", parents: "Antonio" }), false],
  ] as const)("%s", (_case, read, shown, note, expected, fromNote) => {
    expect(practiceFields(read, "Antonio", shown, note)).toEqual({ fields: expected, fromNote });
  });

  it("says what came of it, and that a kit too old to read by id is too old", () => {
    expect(practiceStatus(good, EMPTY_FIELDS)).toBe("Pulled practice hints — check every field against the photo, then save.");
    expect(practiceStatus(defaultRead("p1"), fields({ name: "Maria", town: "Sellia" }))).toMatch(/^Check the fields \(filled from your note/);
    expect(practiceStatus(defaultRead("p1"), EMPTY_FIELDS)).toMatch(/^Type the names, dates, and places you see/);
    expect(practiceRefusal("ovix: error: unrecognized arguments: --shas bbb222")).toMatch(/^This Ovix kit is too old/);
    expect(practiceRefusal("ovix: error: unrecognized arguments:  --SHA x")).toMatch(/^This Ovix kit is too old/);
    expect(practiceRefusal("pipeline failed")).toBe("pipeline failed");
  });
});

describe("saving", () => {
  const work = (over: Partial<WorkState>) => ({ ...EMPTY_WORK, fields: READY, ...over });
  it.each([
    ["no project", "", work({}), true, "inbox.selectProjectFirst", "inbox.enterNameForApprove"],
    ["no name", "rossi", work({ fields: fields({ town: "Sellia" }) }), true, "inbox.enterName", "inbox.enterNameForApprove"],
    ["neither town nor year", "rossi", work({ fields: fields({ name: "Maria" }) }), true, "inbox.addTownOrYear", "inbox.addTownOrYear"],
    ["a year is enough", "rossi", work({ fields: fields({ name: "Maria", year: "1895" }) }), true, null, null],
    ["an unticked check stops Find and Approve", "rossi", work({ needsCheck: true }), true, "inbox.tickBeforeFind", "inbox.tickBeforeAdd"],
    ["an unticked check does not stop Save only", "rossi", work({ needsCheck: true }), false, null, "inbox.tickBeforeAdd"],
    ["a ticked check", "rossi", work({ needsCheck: true, checked: true }), true, null, null],
  ] as const)("%s", (_case, projectId, w, thenFind, save, add) => {
    expect([saveProblem(projectId, w, thenFind), addPersonProblem(projectId, w)]).toEqual([save, add]);
  });

  it("a saved note goes into the box unless the user typed a note Find can search", () => {
    const ready = "Subject: Maria Rossi\nPlace: Sellia\n";
    expect([noteTakesSaved(ready, false), noteTakesSaved(ready, true), noteTakesSaved("  ", true), noteTakesSaved("Subject: Maria\n", true)]).toEqual([true, false, true, true]);
    expect(noteTakesSaved(blankNoteTemplate, true)).toBe(true);
  });

  it("the person sent to Approve carries the parents first in its notes", () => {
    expect(proposedPerson(fields({ name: " Maria ", town: "Sellia", year: "1895", parents: " Giuseppe ", notes: " emigrated " }), true)).toEqual({
      name: " Maria ",
      place: "Sellia",
      birthYear: "1895",
      notes: "One generation back: Giuseppe; emigrated",
      force: true,
    });
    expect(proposedPerson(fields({ name: "Maria" }), false).notes).toBe("");
  });

  it.each([
    ["the first person named", "Giuseppe Rossi & Anna Bruno", "Maria", "Subject: Giuseppe Rossi\nPlace: Sellia\nNotes: Related to Maria; one generation back: Giuseppe Rossi & Anna Bruno\n"],
    ["a list by commas, no name shown", "Anna Bruno, Teresa", "", "Subject: Anna Bruno\nPlace: Sellia\nNotes: Related to previous person; one generation back: Anna Bruno, Teresa\n"],
    ["nothing before the separator: the whole text", "& Anna", "Maria", "Subject: & Anna\nPlace: Sellia\nNotes: Related to Maria; one generation back: & Anna\n"],
  ])("searching one generation back: %s", (_case, back, name, note) => {
    expect(searchBackNote(back, fields({ name, town: "Sellia", year: "1895" }))).toBe(note);
  });
});

describe("the lines and the next step", () => {
  it("a reloaded note adds to an item count, else says so alone; links name their real file", () => {
    expect(reloadedStatus("2 item(s) in inbox")).toBe("2 item(s) in inbox · reloaded your saved note");
    expect(reloadedStatus("Saved note")).toBe("Reloaded your saved note");
    expect(linkedNote([])).toBe("");
    expect(linkedNote([{ given: "/home/me/Pictures/photo.jpg", real: "/home/me/.ssh/id_ed25519" }, { given: "C:\\Scans\\b.png", real: "D:\\b.png" }])).toBe(
      " · photo.jpg is reached through a link: Ovix saved the file it leads to, /home/me/.ssh/id_ed25519 · b.png is reached through a link: Ovix saved the file it leads to, D:\\b.png",
    );
  });

  it("the next step is the last real subject's, or the plan's own; none without a real subject", () => {
    const step = (title: string) => ({ id: "", title, why: "", yearsWindow: "", certificateTypes: [], actions: [], openLinkLabels: [], doneWhen: "", antenatiNote: null, treeTip: null });
    const subject = (name: string, place: string, nextAction: ReturnType<typeof step> | null) => ({ name, surname: "", place, birthYear: null, birthDate: null, openUrls: [], nextAction });
    const plan = (subjects: ReturnType<typeof subject>[]) => ({ subjectCount: subjects.length, subjects, note: null, rawPreview: null, playbookDir: null, nextAction: step("plan") });
    expect(nextActionOf(plan([subject("Maria", "Sellia", step("maria")), subject("Anna", "Lucca", step("anna"))]))?.title).toBe("anna");
    expect(nextActionOf(plan([subject("Maria", "Sellia", step("maria")), subject("Unknown", "", step("nobody"))]))?.title).toBe("maria");
    expect(nextActionOf(plan([subject("Anna", "born in Lucca", step("anna")), subject("Maria", "Sellia", null)]))?.title).toBe("plan");
    expect(nextActionOf(plan([subject("Unknown", "", step("nobody"))]))).toBeNull();
  });
});
