import { beforeEach, describe, expect, it } from "vitest";
import { readFindGeneration } from "../src/workflow/autoFind";
import {
  blankNoteTemplate,
  composeNote,
  loadLatestNote,
  mentionsPracticeSurname,
  mergeNoteFields,
  noteFieldsReady,
  noteTextReady,
  parseNote,
  practiceExampleNote,
  saveNote,
  type NoteFields,
} from "../src/workflow/savedNote";
import { ScriptedShell, ShellError, engineFail, engineOk } from "./support/scriptedShell";

const empty = { name: "", town: "", year: "", notes: "", parents: "" };
const fields = (f: Partial<NoteFields>) => ({ ...empty, ...f });

describe("composing a note", () => {
  it.each<[string, Partial<NoteFields>, string]>([
    ["a name alone", { name: "  Maria Rossi " }, "Subject: Maria Rossi\n"],
    ["no name still writes the subject line", { town: "Napoli" }, "Subject: \nPlace: Napoli\n"],
    [
      "every field, in the note's order",
      { name: "Maria Rossi", town: " Napoli ", year: " 1923 ", parents: " Giuseppe & Anna ", notes: " emigrated 1950 " },
      "Subject: Maria Rossi\nBirth: 1923\nPlace: Napoli\nNotes: One generation back: Giuseppe & Anna; emigrated 1950\n",
    ],
    ["parents without notes", { name: "M", parents: "Giuseppe" }, "Subject: M\nNotes: One generation back: Giuseppe\n"],
    ["notes without parents", { name: "M", notes: "nickname Mimì", parents: "  " }, "Subject: M\nNotes: nickname Mimì\n"],
    ["the year as typed", { name: "M", year: "19x" }, "Subject: M\nBirth: 19x\n"],
  ])("%s", (_name, input, expected) => {
    expect(composeNote(fields(input))).toBe(expected);
  });
});

describe("parsing a note", () => {
  it.each<[string, string, Partial<NoteFields>]>([
    ["blank text", " \n\t\n", {}],
    ["the blank template", blankNoteTemplate, {}],
    ["labels in any case, blanks around the colon", "SUBJECT :  Maria Rossi \nplace:Napoli\nBIRTH\t: 1923", { name: "Maria Rossi", town: "Napoli", year: "1923" }],
    ["a year inside a phrase", "Subject: M\nBirth: about 12 March 1923 in Napoli", { name: "M", year: "1923" }],
    ["the first whole-word year wins", "Birth: 1850-1923", { year: "1850" }],
    ["a year glued to letters is not a whole word", "Birth: c1923", {}],
    ["outside 1800-2099 only as exactly four digits", "Birth: 1750", { year: "1750" }],
    ["an older year inside a phrase is not taken", "Birth: about 1750", {}],
    ["a later Birth line fills a year still empty", "Birth: unknown\nBirth: 1901\nBirth: 1902", { year: "1901" }],
    ["later lines of a used label are dropped", "Subject: A\nSubject: B\nPlace: X\nPlace: Y\nParents: P\nOne generation back: Q", { name: "A", town: "X", parents: "P" }],
    ["an empty first Subject line uses the label", "Subject: \nSubject: B", {}],
    [
      "notes that start with the parents label, with a semicolon",
      "Notes: One generation back: Giuseppe & Anna ;  emigrated 1950 ",
      { parents: "Giuseppe & Anna", notes: "emigrated 1950" },
    ],
    ["notes with the parents label and no semicolon", "Research note: parents: Giuseppe", { parents: "Giuseppe" }],
    [
      "a parents part in notes does not replace parents already read",
      "Parents: Luigi\nNotes: Parents: Giuseppe; born at home",
      { parents: "Luigi", notes: "born at home" },
    ],
    ["a parents line after notes gave parents is dropped", "Notes: Parents: Giuseppe\nParents: Luigi", { parents: "Giuseppe" }],
    [
      "other labels and unlabelled lines become notes, in order",
      "Known as: Mimì\nSubject: M\nResearch note:  public record \nBirth name: Maria Assunta\nNotes:\n  just a line  ",
      { name: "M", notes: "Known as: Mimì\npublic record\nBirth name: Maria Assunta\njust a line" },
    ],
    ["Windows line ends and a byte-order mark", "\uFEFFSubject: M\r\nPlace: Bari\r\n", { name: "M", town: "Bari" }],
  ])("%s", (_name, note, expected) => {
    expect(parseNote(note)).toEqual(fields(expected));
  });

  it.each<[string, Partial<NoteFields>]>([
    ["every field", { name: "Maria Rossi", town: "Napoli", year: "1923", parents: "Giuseppe & Anna", notes: "emigrated 1950\nnickname Mimì" }],
    ["name and year", { name: "Giovanni Esposito", year: "1899" }],
    ["parents only", { name: "A", parents: "B" }],
    ["untrimmed input comes back trimmed", { name: " Maria ", town: " Bari ", notes: " x " }],
  ])("round trip: %s", (_name, input) => {
    const trimmed = Object.fromEntries(Object.entries(fields(input)).map(([k, v]) => [k, v.trim()]));
    expect(parseNote(composeNote(fields(input)))).toEqual(trimmed);
  });

  it("the practice example: a name, a four-digit year, no place, the rest as notes; stable when saved again", () => {
    const practice = parseNote(practiceExampleNote);
    expect(practice).toMatchObject({ name: "Francesco Capra", year: "1897", town: "", parents: "" });
    expect(practiceExampleNote).not.toMatch(/^Place\s*:/im);
    const notes = practice.notes.split("\n");
    expect(notes.slice(0, 3)).toEqual(["Known as: Frank Capra", "Birth name: Francesco Rosario Capra", "Death: 3 September 1991"]);
    expect(notes[3]).toMatch(/^Public biography, for practice only/);
    expect(noteTextReady(practiceExampleNote)).toBe(true);
    expect(parseNote(composeNote(practice))).toEqual(practice);
    expect(practiceExampleNote.endsWith("\n")).toBe(true);
  });

  it.each([
    ["Francesco Capra", true],
    ["frank CAPRA", true],
    ["Capra-Rossi", true],
    ["Caprara", false],
    ["Maria Rossi", false],
  ])("the practice surname in %j: %s", (name, expected) => {
    expect(mentionsPracticeSurname(name)).toBe(expected);
  });
});

describe("merging and readiness", () => {
  it("each field is the first non-blank of the two, trimmed", () => {
    expect(
      mergeNoteFields(
        { name: " Maria ", town: "  ", year: "", notes: "mine", parents: undefined },
        { name: "Other", town: " Bari ", year: " 1923 ", notes: "theirs", parents: " P " },
      ),
    ).toEqual({ name: "Maria", town: "Bari", year: "1923", notes: "mine", parents: "P" });
    expect(mergeNoteFields(empty, empty)).toEqual(empty);
  });

  it.each<[string, Partial<NoteFields>, boolean]>([
    ["name and town", { name: "M", town: "Bari" }, true],
    ["name and a four-digit year", { name: "M", year: " 1923 " }, true],
    ["name and a three-digit year", { name: "M", year: "192" }, false],
    ["name and a year that is not digits", { name: "M", year: "19x3" }, false],
    ["name alone", { name: "M", notes: "lots of notes" }, false],
    ["town and year without a name", { name: "  ", town: "Bari", year: "1923" }, false],
  ])("%s: %s", (_name, input, ready) => {
    expect(noteFieldsReady(fields(input))).toBe(ready);
    expect(noteTextReady(composeNote(fields(input)))).toBe(ready);
  });

  it("the blank template is not ready", () => {
    expect(blankNoteTemplate).toBe("Subject: \nBirth: \nPlace: \nNotes: \n");
    expect(noteTextReady(blankNoteTemplate)).toBe(false);
  });
});

describe("saving and loading through the bridge", () => {
  let shell: ScriptedShell;
  const staged = "/tmp/ovix-notes/1f2e/what-i-know.txt";
  const note = "\n  Subject: Maria Rossi\nPlace: Bari\n\n";

  beforeEach(() => {
    shell = new ScriptedShell().install();
    shell.commands.ovix_stage_text_note = () => staged;
  });

  it("stages the trimmed note as what-i-know.txt, adds it to the intake and raises the find generation", async () => {
    shell.engine["intake.add"] = () => engineOk({ added: 1 });
    window.localStorage.setItem("ovix.vaultRoot", "/home/me/Vault");
    await expect(saveNote("fam", note)).resolves.toEqual({ ok: true });
    expect(shell.calls).toEqual([
      { cmd: "ovix_stage_text_note", args: { text: "Subject: Maria Rossi\nPlace: Bari", filename: "what-i-know.txt" } },
      { cmd: "ovix_run", args: { req: { cmd: "intake.add", projectId: "fam", args: { paths: [staged] }, vaultRoot: "/home/me/Vault" } } },
    ]);
    expect(readFindGeneration()).toBe(1);
    await saveNote("fam", note);
    expect(readFindGeneration()).toBe(2);
    expect(shell.calls.filter((c) => c.cmd === "ovix_stage_text_note")).toHaveLength(2);
  });

  it.each<[string, string, { requireFindReady?: boolean }, string]>([
    ["an empty note", " \n ", {}, "Write a short note first (name, year, town)."],
    ["an empty note even when readiness is not required", "", { requireFindReady: false }, "Write a short note first (name, year, town)."],
    ["the blank template", blankNoteTemplate, {}, "Add a name plus a town or birth year (use the labeled fields — not a blank template)."],
    ["a name with a three-digit year", "Subject: M\nBirth: 192\n", {}, "Add a name plus a town or birth year (use the labeled fields — not a blank template)."],
  ])("refuses %s before sending anything", async (_name, text, options, error) => {
    await expect(saveNote("fam", text, options)).resolves.toEqual({ ok: false, error });
    expect(shell.calls).toEqual([]);
    expect(readFindGeneration()).toBe(0);
  });

  it("saves a note that is not find-ready only when readiness is turned off exactly", async () => {
    shell.engine["intake.add"] = () => engineOk({});
    await expect(saveNote("fam", blankNoteTemplate, { requireFindReady: false })).resolves.toEqual({ ok: true });
    expect(shell.calls[0]?.args).toEqual({ text: "Subject: \nBirth: \nPlace: \nNotes:", filename: "what-i-know.txt" });
    await expect(saveNote("fam", blankNoteTemplate, { requireFindReady: undefined })).resolves.toMatchObject({ ok: false });
    expect(shell.calls).toHaveLength(2);
  });

  const refuseWith = (text: string) => () => {
    throw new ShellError(text);
  };

  it.each<[string, () => void, string, number]>([
    ["the engine refuses", () => (shell.engine["intake.add"] = () => engineFail("project not found: fam")), "project not found: fam", 2],
    ["the engine refuses without a message", () => (shell.engine["intake.add"] = () => engineFail(" ")), "Could not save note into the project", 2],
    ["the bridge refuses the engine call", () => (shell.commands.ovix_run = refuseWith("Command ovix_run not allowed")), "Command ovix_run not allowed", 2],
    ["staging fails: nothing is added", () => (shell.commands.ovix_stage_text_note = refuseWith("note write: disk full")), "note write: disk full", 1],
    [
      "the bridge fails with an error object",
      () => (shell.commands.ovix_stage_text_note = () => {
        throw new Error("crash");
      }),
      "crash",
      1,
    ],
  ])("when %s the save fails with its text and the generation stays", async (_name, script, error, calls) => {
    script();
    await expect(saveNote("fam", note)).resolves.toEqual({ ok: false, error });
    expect(shell.calls).toHaveLength(calls);
    expect(readFindGeneration()).toBe(0);
  });

  it("loads the latest note with intake.read latestText", async () => {
    shell.engine["intake.read"] = () => engineOk({ text: "Subject: M\n", filename: "what-i-know.txt", sha256: "ab" });
    await expect(loadLatestNote("fam")).resolves.toEqual({ text: "Subject: M\n", filename: "what-i-know.txt" });
    expect(shell.requests).toEqual([{ cmd: "intake.read", projectId: "fam", args: { latestText: true } }]);
  });

  it.each<[string, unknown, { text: string; filename?: string } | null]>([
    ["JSON printed as text", { raw: '{"text":"Subject: M","filename":"n.txt"}' }, { text: "Subject: M", filename: "n.txt" }],
    ["a file name that is not a text is left out", { text: "Subject: M", filename: 7 }, { text: "Subject: M" }],
    ["text that is not JSON", { raw: "Subject: M" }, null],
    ["a path line with text that is not JSON", { path: "/v/fam/intake/n.txt", raw: "/v/fam/intake/n.txt\nSubject: M" }, null],
    ["a blank note", { text: " \n " }, null],
    ["a note that is not a text", { text: 5 }, null],
    ["a list", [{ text: "Subject: M" }], null],
    ["nothing printed", {}, null],
    ["no data", undefined, null],
  ])("%s", async (_name, data, expected) => {
    shell.engine["intake.read"] = () => engineOk(data);
    await expect(loadLatestNote("fam")).resolves.toEqual(expected);
  });

  it("gives nothing for a blank project, a refusal or a failed call", async () => {
    await expect(loadLatestNote("  ")).resolves.toBeNull();
    expect(shell.calls).toEqual([]);
    shell.engine["intake.read"] = () => engineFail("no intake yet");
    await expect(loadLatestNote("fam")).resolves.toBeNull();
    shell.commands.ovix_run = refuseWith("Command ovix_run not allowed");
    await expect(loadLatestNote("fam")).resolves.toBeNull();
  });
});
