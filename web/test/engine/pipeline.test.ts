import { describe, expect, it } from "vitest";
import * as R from "../../src/engine";

const raw = (text: string) => ({ raw: text });

describe("pipeline", () => {
  const reads = {
    reads: [
      {
        source_sha256: "abc",
        extract_status: "ok",
        entities: [
          { kind: "year", span: "19x1" },
          { kind: "year", span: "1901" },
          { kind: "place_hint", span: "lucca" },
          { kind: "person_or_place", span: "Maria Rossi" },
          { span: "hint one" },
          { kind: "other", span: "" },
          { kind: "x", span: "b" },
          { kind: "x", span: "c" },
          { kind: "x", span: "d" },
        ],
        transcript_excerpt: "  Nata a Lucca  ",
        ocr_weak: false,
      },
      { sourceSha256: "def", ocr_weak: null, transcript_excerpt: "weak text", entities: [{ kind: "year", span: "1900" }] },
      { extract_status: "no sha" },
    ],
  };

  it("readPipelineReads and fieldsFromRead", () => {
    const list = R.readPipelineReads(raw(`running\n${JSON.stringify(reads)}`));
    expect(list.map((r) => [r.sourceSha256, r.ocrWeak])).toEqual([
      ["abc", false],
      ["def", true],
    ]);
    expect(list[0]?.entities[4]).toEqual({ kind: "hint", span: "hint one" });
    expect(list[0]?.structureStatus).toBeNull();

    expect(R.fieldsFromRead(list[0])).toEqual({
      name: "Maria Rossi",
      town: "Lucca",
      year: "1901",
      notes: "19x1, hint one, b, c\nNata a Lucca",
    });
    expect(R.fieldsFromRead(list[1])).toEqual({ name: "", town: "", year: "", notes: "weak text" });
    expect(R.fieldsFromRead(null)).toEqual({ name: "", town: "", year: "", notes: "" });

    const long = { ...list[1]!, transcriptExcerpt: "😀".repeat(600) };
    const notes = R.fieldsFromRead(long).notes;
    expect([...notes]).toHaveLength(500);
    expect(notes.endsWith("😀")).toBe(true);
  });
});
