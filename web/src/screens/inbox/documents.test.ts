import { beforeEach, describe, expect, it } from "vitest";
import { ScriptedShell, engineFail, engineOk } from "../../../test/support/scriptedShell";
import {
  PASTE_KEY,
  addLeavingOut,
  cachedDocuments,
  defaultRead,
  documentText,
  isImageLike,
  isTextLike,
  keptPaths,
  linkedPaths,
  readDocCache,
  refusedIntakeItem,
  vaultPathOf,
  writeDocCache,
} from "./documents";

const item = (kind: string, filename: string) => ({ kind, filename });

describe("item classes", () => {
  it.each([
    ["photo kind, any name", item("Photo", "scan"), true, false],
    ["jpeg by extension, any case", item("", "Atto.JPEG"), true, false],
    ["tif", item("document", "a.tif"), true, false],
    ["bmp", item("", "b.Bmp"), true, false],
    ["extension only in the middle", item("", "photo.png.pdf"), false, false],
    ["text kind", item("TEXT", "note"), false, true],
    ["oral kind", item("oral", "interview.m4a"), false, true],
    ["markdown by extension", item("", "notes.MD"), false, true],
    ["txt", item("", "what-i-know.txt"), false, true],
    ["a pdf", item("document", "certificato.pdf"), false, false],
    ["no extension", item("", "README"), false, false],
  ])("%s", (_case, it_, image, textLike) => {
    expect(isImageLike(it_)).toBe(image);
    expect(isTextLike(it_)).toBe(textLike);
  });
});

describe("the vault path of a document", () => {
  it.each([
    ["/home/me/OvixVault", "scan.jpg", "/home/me/OvixVault/rossi/raw/abc.jpg"],
    ["/home/me/OvixVault/", "scan.JPG", "/home/me/OvixVault/rossi/raw/abc.JPG"],
    // Only one trailing slash goes.
    ["/vault//", "a.tar.gz", "/vault//rossi/raw/abc.gz"],
    ["/vault", "README", "/vault/rossi/raw/abc"],
    ["/vault", "ends-with-dot.", "/vault/rossi/raw/abc"],
    ["C:\\Users\\me\\OvixVault", "a.png", "C:\\Users\\me\\OvixVault/rossi/raw/abc.png"],
  ])("%s + %s", (folder, filename, expected) => {
    expect(vaultPathOf(folder, "rossi", { sha256: "abc", filename })).toBe(expected);
  });
});

describe("the document-read cache", () => {
  const KEY = "ovix.docReadCache.v1";
  const fields = { name: "Maria Rossi", town: "Sellia", year: "1895", parents: "", notes: "" };
  const read = { ...defaultRead("abc"), ocrWeak: false, entities: [{ kind: "year", span: "1895" }] };

  beforeEach(() => {
    new ScriptedShell().install();
    window.sessionStorage.clear();
  });

  it("keeps entries per document and reads them back", () => {
    writeDocCache("abc", { read, fields });
    writeDocCache("def", { read: defaultRead("def"), fields: { ...fields, name: "Anna" } });
    expect(readDocCache("abc")).toEqual({ read, fields });
    expect(readDocCache("def")?.fields.name).toBe("Anna");
    expect([...cachedDocuments()].sort()).toEqual(["abc", "def"]);
    expect(readDocCache("zzz")).toBeNull();
  });

  it("never keeps the pasted text", () => {
    writeDocCache(PASTE_KEY, { read, fields });
    expect(window.sessionStorage.getItem(KEY)).toBeNull();
    expect(readDocCache(PASTE_KEY)).toBeNull();
  });

  it.each([
    ["text that is not JSON", "{oops"],
    ["a list", "[1, 2]"],
    ["an entry without fields", JSON.stringify({ abc: { read: {} } })],
    ["an entry that is a text", JSON.stringify({ abc: "x" })],
  ])("reads nothing from %s", (_case, stored) => {
    window.sessionStorage.setItem(KEY, stored);
    expect(readDocCache("abc")).toBeNull();
  });

  it("starts over when the store cannot be read, and reads missing members as empty", () => {
    window.sessionStorage.setItem(KEY, "{oops");
    writeDocCache("abc", { read, fields });
    expect(readDocCache("abc")).toEqual({ read, fields });
    window.sessionStorage.setItem(KEY, JSON.stringify({ abc: { read: { ocrWeak: false }, fields: { name: "M" } } }));
    expect(readDocCache("abc")).toEqual({
      read: { ...defaultRead("abc"), ocrWeak: false },
      fields: { name: "M", town: "", year: "", parents: "", notes: "" },
    });
  });
});

describe("items that are not files", () => {
  const sent = ["/home/me/a.jpg", "/home/me/Scans", "/home/me/Scans: old"];
  it.each([
    ["a folder named", engineFail("not a regular file: /home/me/Scans", "VALIDATION"), "/home/me/Scans"],
    ["a name that holds a colon", engineFail("not a regular file: /home/me/Scans: old", "VALIDATION"), "/home/me/Scans: old"],
    ["a path that cannot be resolved", engineFail("cannot resolve path /home/me/Scans: old: Permission denied", "VALIDATION"), "/home/me/Scans: old"],
    ["a path that was not sent", engineFail("not a regular file: /etc", "VALIDATION"), null],
    ["only part of a path", engineFail("not a regular file: /home/me/a", "VALIDATION"), null],
    ["another refusal", engineFail("project not found: rossi"), null],
    ["an answer", engineOk({ added: 1 }), null],
  ])("%s", (_case, response, refused) => {
    expect(refusedIntakeItem(response, sent)).toBe(refused);
  });

  // Refuses like the application: the first item of the list that is no file, by name.
  const application = (notFiles: string[]) => {
    const calls: string[][] = [];
    const add = (paths: string[]) => {
      calls.push(paths);
      const refused = paths.find((path) => notFiles.includes(path));
      return Promise.resolve(refused === undefined ? engineOk({ added: paths.length }) : engineFail(`not a regular file: ${refused}`, "VALIDATION"));
    };
    return { calls, add };
  };

  it("leaves out each item that is no file and adds the rest", async () => {
    const { calls, add } = application(["/d/Scans", "/d/pipe.jpg"]);
    const result = await addLeavingOut(["/d/a.jpg", "/d/Scans", "/d/b.pdf", "/d/pipe.jpg"], add);
    expect(result).toEqual({ response: engineOk({ added: 2 }), added: ["/d/a.jpg", "/d/b.pdf"], leftOut: ["/d/Scans", "/d/pipe.jpg"] });
    expect(calls).toEqual([
      ["/d/a.jpg", "/d/Scans", "/d/b.pdf", "/d/pipe.jpg"],
      ["/d/a.jpg", "/d/b.pdf", "/d/pipe.jpg"],
      ["/d/a.jpg", "/d/b.pdf"],
    ]);
  });

  it("answers nothing when every item is left out, and stops at any other refusal", async () => {
    const folders = application(["/d/Scans", "/d/Old"]);
    expect(await addLeavingOut(["/d/Scans", "/d/Old"], folders.add)).toEqual({ response: null, added: [], leftOut: ["/d/Scans", "/d/Old"] });
    expect(folders.calls).toHaveLength(2);

    const refusing = [engineFail("not a regular file: /d/Scans", "VALIDATION"), engineFail("disk full")];
    const calls: string[][] = [];
    const result = await addLeavingOut(["/d/Scans", "/d/a.jpg"], (paths) => {
      calls.push(paths);
      return Promise.resolve(refusing[calls.length - 1] ?? engineOk({}));
    });
    expect(result).toEqual({ response: engineFail("disk full"), added: ["/d/a.jpg"], leftOut: ["/d/Scans"] });
    expect(calls).toEqual([["/d/Scans", "/d/a.jpg"], ["/d/a.jpg"]]);
  });
});

describe("what an add sent and what ran", () => {
  it("drops empty paths and paths that contain ..", () => {
    expect(keptPaths(["/home/me/a.jpg", "", "  ", "/home/me/../etc/passwd", "../up.pdf", "/home/me/b..c.pdf"])).toEqual(["/home/me/a.jpg"]);
  });

  // As the program answers an add: the engine's command line as run, the files last.
  const ran = (files: string[], ok = true) => ({
    ...(ok ? engineOk({ added: files.length }) : engineFail("disk full")),
    meta: { argv: ["--vault-root", "/home/me/OvixVault", "intake", "add", "--project", "rossi", ...files], exitCode: ok ? 0 : 1, durationMs: 3 },
  });

  it.each([
    ["the same paths", ["/home/me/a.jpg", "/home/me/b.pdf"], ["/home/me/a.jpg", "/home/me/b.pdf"], []],
    [
      "a link to a key, beside a plain file",
      ["/home/me/a.jpg", "/home/me/Pictures/photo.jpg"],
      ["/home/me/a.jpg", "/home/me/.ssh/id_ed25519"],
      [{ given: "/home/me/Pictures/photo.jpg", real: "/home/me/.ssh/id_ed25519" }],
    ],
    ["a file in a linked folder", ["/home/me/Scans/atto.jpg"], ["/mnt/disk/Scans/atto.jpg"], [{ given: "/home/me/Scans/atto.jpg", real: "/mnt/disk/Scans/atto.jpg" }]],
    ["only written differently", ["/home/me//Scans/./atto.jpg", "/home/me/b.pdf/"], ["/home/me/Scans/atto.jpg", "/home/me/b.pdf"], []],
    ["a Windows path in its extended form, another letter case", ["c:\\Users\\me\\Atto.JPG"], ["\\\\?\\C:\\Users\\me\\Atto.JPG"], []],
    ["a Windows link", ["C:\\Users\\me\\photo.jpg"], ["\\\\?\\D:\\keys\\id.key"], [{ given: "C:\\Users\\me\\photo.jpg", real: "\\\\?\\D:\\keys\\id.key" }]],
  ])("%s", (_case, sent, files, linked) => {
    expect(linkedPaths(sent, ran(files))).toEqual(linked);
  });

  it("says nothing without a command line that holds every file, or for a refused add", () => {
    expect(linkedPaths(["/home/me/a.jpg"], engineOk({ added: 1 }))).toEqual([]);
    expect(linkedPaths(["/home/me/a.jpg", "/home/me/b.jpg"], { ...engineOk({}), meta: { argv: ["/x"], exitCode: 0, durationMs: 1 } })).toEqual([]);
    expect(linkedPaths(["/home/me/a.jpg"], ran(["/home/me/.ssh/id"], false))).toEqual([]);
    expect(linkedPaths(["/home/me/a.jpg"], ran(["<redacted>"]))).toEqual([]);
  });

  it.each([
    ["an object", { text: "Subject: Maria\n" }, "Subject: Maria\n"],
    ["text holding JSON under raw", { raw: JSON.stringify({ text: "Subject: Maria\n" }) }, "Subject: Maria\n"],
    ["a blank text", { text: "  " }, null],
    ["raw text that is no JSON", { raw: "Subject: Maria" }, null],
    ["a list", [{ text: "x" }], null],
  ])("the text of a document read: %s", (_case, data, expected) => {
    expect(documentText(data)).toBe(expected);
  });
});
