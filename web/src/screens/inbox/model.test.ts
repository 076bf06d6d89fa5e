import { describe, expect, it } from "vitest";
import type { IntakeItem } from "../../engine";
import { NO_MARKS } from "./capture";
import { PASTE_KEY, defaultRead } from "./documents";
import { EMPTY_WORK, inboxView, type InboxState, type WorkState } from "./model";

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
    ["a failed listing", [], { state: "failed", message: "vault locked" }, "Files", { text: "Could not list the files: vault locked", error: true }],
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
