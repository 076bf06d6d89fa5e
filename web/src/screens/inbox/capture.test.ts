import { describe, expect, it } from "vitest";
import type { PlatformOcrResult } from "../../bridge/types";
import {
  NO_MARKS,
  bytesToBase64,
  chooseImage,
  failureSummary,
  fillFromText,
  firstImagePath,
  isUnreadable,
  isWeakRead,
  mergeFill,
  pasteMatches,
  showsFindRow,
  stepMatch,
  unmark,
  type FieldMarks,
  type FillInput,
} from "./capture";
import { EMPTY_FIELDS, type WorkFields } from "./documents";

const fields = (f: Partial<WorkFields>): WorkFields => ({ ...EMPTY_FIELDS, ...f });
const marks = (...keys: (keyof WorkFields)[]): FieldMarks => ({ ...NO_MARKS, ...Object.fromEntries(keys.map((k) => [k, true])) });

describe("merging a fill into the working fields", () => {
  it.each([
    [
      "fills the empty fields and marks them as the fill's",
      fields({}), NO_MARKS, fields({ name: "Maria Rossi", town: "Sellia", year: "1895" }),
      fields({ name: "Maria Rossi", town: "Sellia", year: "1895" }), marks("name", "town", "year"),
    ],
    [
      "keeps what the user typed, even against a new value",
      fields({ name: "Nonna Maria", year: "1890" }), NO_MARKS, fields({ name: "Maria Rossi", town: "Sellia", year: "1895" }),
      fields({ name: "Nonna Maria", town: "Sellia", year: "1890" }), marks("town"),
    ],
    [
      "replaces what an earlier fill wrote with the new values",
      fields({ name: "Maria Rossi", town: "Sellia", year: "1895" }), marks("name", "town", "year"), fields({ name: "Anna Bruno", town: "Cosenza", year: "1870" }),
      fields({ name: "Anna Bruno", town: "Cosenza", year: "1870" }), marks("name", "town", "year"),
    ],
    [
      "keeps what an earlier fill wrote where the new text has nothing, still as the fill's",
      fields({ name: "Maria Rossi", town: "Sellia", year: "1895" }), marks("name", "town", "year"), fields({ name: "Anna Bruno", town: "Cosenza", year: "  " }),
      fields({ name: "Anna Bruno", town: "Cosenza", year: "1895" }), marks("name", "town", "year"),
    ],
    [
      "a field typed over after a fill is the user's again",
      fields({ name: "Maria R.", town: "Sellia" }), unmark(marks("name", "town"), "name"), fields({ name: "Anna Bruno", town: "Cosenza" }),
      fields({ name: "Maria R.", town: "Cosenza" }), marks("town"),
    ],
    [
      "a blank typed value counts as empty; values are trimmed",
      fields({ name: "   ", notes: " typed note " }), NO_MARKS, fields({ name: " Maria ", notes: "parsed" }),
      fields({ name: "Maria", notes: "typed note" }), marks("name"),
    ],
  ])("%s", (_case, current, currentMarks, suggestion, expected, expectedMarks) => {
    expect(mergeFill(current, currentMarks, suggestion)).toEqual({ fields: expected, marks: expectedMarks });
  });

  it("a second fill that lacks the town keeps the town of the first", () => {
    // The two pastes of one person: the second adds the father and says nothing of the town.
    const first = fillFromText(input("Name: Giuseppe Rossi\nBirth: 1895 in Sellia"));
    expect(first).toMatchObject({ ok: true, fields: { name: "Giuseppe Rossi", town: "Sellia", year: "1895", parents: "" } });
    if (!first.ok) return;
    const second = fillFromText(input("Name: Giuseppe Rossi\nBirth: 1895\nFather: Antonio Rossi", { fields: first.fields, marks: first.marks }));
    expect(second).toMatchObject({
      ok: true,
      fields: { name: "Giuseppe Rossi", town: "Sellia", year: "1895", parents: "Antonio Rossi" },
      marks: { name: true, town: true, year: true, parents: true },
    });
  });

  it.each([
    ["a weak first fill not ticked", true, true],
    ["a weak first fill ticked", false, false],
  ])("a guess kept from %s still asks for the check: %s", (_case, unchecked, needsCheck) => {
    // The town of the first paste came from the loose place pattern; the second names none.
    const first = fillFromText(input("Giuseppe Rossi was born 1895 in Sellia, Catanzaro, Italy"));
    expect(first).toMatchObject({ ok: true, needsCheck: true, fields: { town: "Sellia" } });
    if (!first.ok) return;
    const second = fillFromText(input("Name: Giuseppe Rossi\nBirth: 1895", { fields: first.fields, marks: first.marks, unchecked }));
    expect(second).toMatchObject({ ok: true, needsCheck, fields: { town: "Sellia" } });
    // A second text that names the town itself leaves no guess behind.
    const named = fillFromText(input("Name: Giuseppe Rossi\nBirth: 1895 in Sellia\nMother: Anna Bruno", { fields: first.fields, marks: first.marks, unchecked }));
    expect(named).toMatchObject({ ok: true, needsCheck: false });
  });

  it("unmark leaves the marks alone when the field was not the fill's", () => {
    const m = marks("town");
    expect(unmark(m, "name")).toBe(m);
  });
});

const input = (text: string, over: Partial<FillInput> = {}): FillInput => ({
  text,
  ocr: null,
  fields: EMPTY_FIELDS,
  marks: NO_MARKS,
  assistive: null,
  ...over,
});

const LABELLED = "Name: Maria Rossi\nBirth: 6 May 1895 in Sellia\nFather: Giuseppe Rossi\nMother: Anna Bruno";

describe("filling from pasted or recognised text", () => {
  it("fills from a labelled paste without asking for a check", () => {
    const out = fillFromText(input(LABELLED));
    expect(out).toMatchObject({
      ok: true,
      fields: { name: "Maria Rossi", town: "Sellia", year: "1895", parents: "Giuseppe Rossi & Anna Bruno" },
      parents: "Giuseppe Rossi & Anna Bruno",
      needsCheck: false,
      fillHint: "Filled from website paste — check every field before saving.",
      pasteStatus: "Fields filled — check Name / Town / Year below, then Save & open Find.",
      assistiveUsed: false,
    });
  });

  it("asks for a check on weak guesses, naming the site", () => {
    const out = fillFromText(input("Maria Rossi\nborn somewhere, 1895\nFamilySearch"));
    expect(out).toMatchObject({
      ok: true,
      needsCheck: true,
      fillHint: "Filled from website paste (familysearch) — unverified heuristics; check every field, then confirm below.",
      pasteStatus: "Fields filled with low-confidence guesses — check Name / Town / Year, tick I checked, then Save & open Find.",
    });
  });

  it("a screenshot read always asks for a check and leads its notes with where they came from", () => {
    const strong = fillFromText(input(LABELLED, { ocr: { weak: false, notes: ["provider tesseract"] } }));
    expect(strong).toMatchObject({ ok: true, needsCheck: true, fillHint: "Filled from screenshot OCR — unverified heuristics; check every field, then confirm below." });
    expect(strong.ok && strong.parserNotes.slice(0, 2)).toEqual(["from screenshot OCR", "OCR: provider tesseract"]);
    const weak = fillFromText(input(LABELLED, { ocr: { weak: true, notes: ["weak_ocr: very short recognition"] } }));
    expect(weak.ok && weak.parserNotes.slice(0, 2)).toEqual(["from screenshot OCR (weak)", "OCR: weak_ocr: very short recognition"]);
    expect(weak.ok && weak.fields.notes).toContain("OCR notes: weak_ocr: very short recognition");
  });

  it.each([
    ["notes only", "Obituary\nA kind woman\nSellia"],
    ["nothing at all", "   "],
  ])("leaves the fields alone when the text has no name, town or year: %s", (_case, text) => {
    expect(fillFromText(input(text, { fields: fields({ name: "typed" }) }))).toEqual({
      ok: false,
      pasteStatus: "Could not find Name / Town / Year — paste labeled result text from FamilySearch or Ancestry, then try again.",
      inline: "Paste did not yield fields. Copy the person name, birth, and place from the site, then Paste again.",
    });
  });

  it("explains a parser that fails", () => {
    const out = fillFromText(input("x"), () => {
      throw new Error("boom");
    });
    expect(out).toEqual({ ok: false, pasteStatus: "Could not parse that paste — try a smaller selection.", inline: "Paste parse failed: boom" });
  });

  it("a second paste replaces the first paste's values, keeps those it lacks and keeps the typed name", () => {
    const first = fillFromText(input(LABELLED));
    if (!first.ok) throw new Error("first fill");
    const typed = { ...first.fields, name: "Maria Assunta Rossi" };
    const second = fillFromText(input("Name: Anna Bruno\nBirth: 1870 in Cosenza", { fields: typed, marks: unmark(first.marks, "name") }));
    expect(second).toMatchObject({
      ok: true,
      fields: { name: "Maria Assunta Rossi", town: "Cosenza", year: "1870", parents: "Giuseppe Rossi & Anna Bruno" },
    });
    // No parents in the new text: the remembered one-generation-back text stays.
    expect(second.ok && second.parents).toBeNull();
  });

  it("writes the link opened from Find into the notes", () => {
    const assistive = { url: " https://www.familysearch.org/ark:/61903/1:1:X ", label: "  ", projectId: "rossi", at: 1 };
    const typedNotes = fillFromText(input(LABELLED, { fields: fields({ notes: "typed\n\n" }), assistive }));
    expect(typedNotes).toMatchObject({
      ok: true,
      assistiveUsed: true,
      fields: { notes: "typed\n\nOpened from Find: Find link\nhttps://www.familysearch.org/ark:/61903/1:1:X\n" },
      // Typed notes stay the user's; a later fill will not replace them.
      marks: { notes: false },
    });
    const fresh = fillFromText(input(LABELLED, { assistive: { ...assistive, label: "Antenati" } }));
    expect(fresh.ok && fresh.marks.notes).toBe(true);
    expect(fresh.ok && fresh.fields.notes).toContain("\n\nOpened from Find: Antenati\n");
  });
});

describe("the search inside a long paste", () => {
  const long = (body: string) => body + "x".repeat(800 - body.length);

  it("is offered from 800 characters on", () => {
    expect(showsFindRow("a".repeat(799))).toBe(false);
    expect(showsFindRow("a".repeat(800))).toBe(true);
    // Characters, not UTF-16 units: 799 emoji are 1598 units.
    expect(showsFindRow("😀".repeat(799))).toBe(false);
  });

  it.each([
    ["any letter case", long("Rossi rossi ROSSI"), "rOsSi", [[0, 5], [6, 11], [12, 17]]],
    ["non-overlapping", "aaa", "aa", [[0, 2]]],
    ["trimmed query", "Sellia, Catanzaro", "  sellia ", [[0, 6]]],
    ["characters that mean something to patterns", "a.b (c) a+b", "(c)", [[4, 7]]],
    ["a blank query", "anything", "   ", []],
    ["an empty text", "", "x", []],
  ])("%s", (_case, paste, query, expected) => {
    expect(pasteMatches(paste, query).map((m) => [m.start, m.end])).toEqual(expected);
  });

  it.each([
    [-1, 3, 1, 0],
    [-1, 3, -1, 2],
    [0, 3, 1, 1],
    [2, 3, 1, 0],
    [0, 3, -1, 2],
    [-1, 0, 1, -1],
    // A match list that shrank under the current one starts over.
    [5, 2, 1, 0],
  ] as const)("from %i of %i, step %i: %i", (current, count, direction, expected) => {
    expect(stepMatch(current, count, direction)).toBe(expected);
  });
});

const ocr = (over: Partial<PlatformOcrResult>): PlatformOcrResult => ({
  text: "Maria Rossi\nBirth 1895\nSellia, Catanzaro, Italy",
  provider: "tesseract",
  confidence_notes: ["provider tesseract", "language eng"],
  lines: [],
  ...over,
});

describe("judging a screenshot read", () => {
  it.each([
    ["a good read", ocr({}), false, false],
    ["a note that says weak", ocr({ confidence_notes: ["weak_ocr: very short recognition"] }), false, true],
    ["a failure note, any case", ocr({ confidence_notes: ["Recognition FAILED"] }), false, true],
    ["short text on one line", ocr({ text: "Maria Rossi 1895" }), false, true],
    ["short text on two lines", ocr({ text: "Maria\nRossi" }), false, false],
    ["no text", ocr({ text: "  " }), true, true],
    ["the engine could not run", ocr({ provider: "unavailable", text: "" }), true, true],
  ])("%s", (_case, result, unreadable, weak) => {
    expect(isUnreadable(result)).toBe(unreadable);
    expect(isWeakRead(result)).toBe(weak);
  });

  it.each([
    ["the notes that say what went wrong come first", ["provider tesseract", "language eng", "weak_ocr: no text recognized"], "weak_ocr: no text recognized"],
    [
      "two at most",
      ["Tesseract OCR failed: cannot open (tesseract 5.3.0)", "OCR language data may be missing — install English OCR", "or paste website text instead"],
      "Tesseract OCR failed: cannot open (tesseract 5.3.0) · OCR language data may be missing — install English OCR",
    ],
    ["else the first two", ["provider tesseract", "", "language eng", "third"], "provider tesseract · language eng"],
    ["none at all", [], "Platform OCR unavailable — paste website text instead."],
  ])("failure summary: %s", (_case, notes, expected) => {
    expect(failureSummary(notes)).toBe(expected);
  });
});

describe("images pasted or dropped", () => {
  const file = (type: string, name: string) => ({ type, name });
  const item = (kind: string, type: string, got: { type: string; name: string } | null) => ({ kind, type, getAsFile: () => got });

  it.each([
    ["an image type", [file("text/plain", "a.txt"), file("IMAGE/PNG", "clip")], [], "clip"],
    ["an image name without a type", [file("", "Shot.WEBP")], [], "Shot.WEBP"],
    ["a file item with an image type", [], [item("string", "image/png", file("image/png", "no")), item("file", "image/jpeg", file("image/jpeg", "pasted"))], "pasted"],
    ["nothing that is an image", [file("application/pdf", "a.pdf")], [item("file", "text/plain", file("text/plain", "t"))], null],
  ])("%s", (_case, files, items, expected) => {
    expect(chooseImage(files, items)?.name ?? null).toBe(expected);
  });

  it("encodes bytes as standard Base64 across the 32 KiB chunks", () => {
    const bytes = new Uint8Array(70_000).map((_, i) => (i * 7) % 256);
    expect(bytesToBase64(bytes)).toBe(Buffer.from(bytes).toString("base64"));
    expect(bytesToBase64(new Uint8Array([0xff, 0xd8, 0xff]))).toBe("/9j/");
  });

  it("takes the first dropped path that names an image", () => {
    expect(firstImagePath(["/a/notes.pdf", "/a/Shot.PNG", "/a/b.jpg"])).toBe("/a/Shot.PNG");
    expect(firstImagePath(["/a/notes.pdf"])).toBeNull();
  });
});
