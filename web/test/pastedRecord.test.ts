import { describe, expect, it } from "vitest";
import {
  MAX_PASTE_CHARS,
  isLowConfidence,
  parsePastedRecord,
  pastedRecordToFields,
  type PastedRecord,
} from "../src/lib/pastedRecord";
import { charCount } from "../src/lib/text";

const TENTATIVE = "TENTATIVE — check every field before Save & open Find";
const NOTHING = "no fields found — paste labeled result text (Name / Birth / Place)";
const COUNTRY_ONLY = " (country only — refine to comune when known)";
const missing = (...keys: string[]) => `missing: ${keys.join(", ")} — fill by hand`;

type Expected = Partial<Omit<PastedRecord, "confidence_notes">> & { confidence_notes: string[] };

const blank: Omit<PastedRecord, "confidence_notes"> = {
  name: null,
  place: null,
  birth_year: null,
  birth_date: null,
  parents: null,
  notes: null,
  source_hint: "unknown",
};

const utf8Bytes = (text: string) => new TextEncoder().encode(text).length;

describe("parsePastedRecord", () => {
  it.each<[string, string, Expected]>([
    [
      "search-result card with a Birth stack",
      "Giuseppe Rossi\nBirth\n1895\nSellia, Catanzaro, Italy",
      {
        name: "Giuseppe Rossi",
        place: "Sellia",
        birth_year: 1895,
        birth_date: "about 1895",
        confidence_notes: [
          "birth year from FS result Birth stack (about YEAR)",
          "place from FS result Birth stack",
          "name from first capitalized multi-word line",
          TENTATIVE,
        ],
      },
    ],
    [
      "Birth stack with blank lines and a circa year",
      "Birth\n\n  circa 1902 \n\nTiriolo",
      {
        place: "Tiriolo",
        birth_year: 1902,
        birth_date: "about 1902",
        confidence_notes: [
          "birth year from FS result Birth stack (about YEAR)",
          "place from FS result Birth stack",
          missing("name"),
          TENTATIVE,
        ],
      },
    ],
    [
      "Birth stack whose place line is a country",
      "Birth\n1895\nItaly",
      {
        place: "Italy",
        birth_year: 1895,
        birth_date: "about 1895",
        confidence_notes: [
          "birth year from FS result Birth stack (about YEAR)",
          "place from FS result Birth stack" + COUNTRY_ONLY,
          missing("name"),
          TENTATIVE,
        ],
      },
    ],
    [
      "labelled lines",
      "Name: Giuseppe Rossi\nBirth: 6 May 1895 in Sellia\nFather: Antonio Rossi\nMother:\tMaria Bianchi",
      {
        name: "Giuseppe Rossi",
        place: "Sellia",
        birth_year: 1895,
        birth_date: "6 May 1895",
        parents: "Antonio Rossi & Maria Bianchi",
        confidence_notes: [
          "name from labeled Name field",
          "birth year from labeled Birth field",
          "place from Birth line 'in/at'",
          "parents extracted (verify)",
          TENTATIVE,
        ],
      },
    ],
    [
      "labels with other spacing and a place with a dash and Deceased",
      "Full  name :  Anna Maria Verdi (1890-1950)\nDate of birth: March 3, 1890\nPlace of birth: in Tiriolo - Deceased",
      {
        name: "Anna Maria Verdi",
        place: "Tiriolo",
        birth_year: 1890,
        birth_date: "March 3, 1890",
        confidence_notes: [
          "name from labeled Name field",
          "birth year from labeled Birth field",
          "place from labeled Place field",
          TENTATIVE,
        ],
      },
    ],
    [
      "labelled place that is a region",
      "Name: Anna Verdi\nPlace: Calabria",
      {
        name: "Anna Verdi",
        place: "Calabria",
        confidence_notes: [
          "name from labeled Name field",
          "place from labeled Place field",
          "place looks region-only (Calabria) — refine to comune",
          missing("birth_year"),
          TENTATIVE,
        ],
      },
    ],
    [
      "place pattern skips a region for a later town",
      "Calabria, Italy\nShe came from Sellia, Catanzaro, Calabria, Italy",
      {
        place: "Sellia",
        confidence_notes: [
          "skipped region-as-town from Italy/region place pattern (Calabria) — refine to comune",
          "place from Italy/region place pattern",
          missing("name", "birth_year"),
          TENTATIVE,
        ],
      },
    ],
    [
      "place pattern with two words before the comma",
      "lived at Sellia Marina, Italy",
      {
        place: "Sellia Marina",
        confidence_notes: ["place from Italy/region place pattern", missing("name", "birth_year"), TENTATIVE],
      },
    ],
    [
      "Deceased and month names are never places",
      "Place: Deceased\nResidence: May\nTown: Living, Italy",
      { confidence_notes: [NOTHING] },
    ],
    [
      "name line ending in a dash and Living",
      "Giuseppe Rossi – Living\nMale",
      {
        name: "Giuseppe Rossi",
        confidence_notes: ["name from first capitalized multi-word line", missing("place", "birth_year"), TENTATIVE],
      },
    ],
    [
      "years outside 1600-2029 are ignored",
      "Born: 1599\nBirth • 2030 • Sellia, Italy\nRecord 3000",
      {
        place: "Sellia",
        confidence_notes: ["place from Birth • place segment", missing("name", "birth_year"), TENTATIVE],
      },
    ],
    [
      "a labelled Father with the name on the next line",
      "Father:\n\nAntonio Rossi",
      {
        name: "Antonio Rossi",
        parents: "Antonio Rossi",
        confidence_notes: [
          "name from first capitalized multi-word line",
          "parents extracted (verify)",
          missing("place", "birth_year"),
          TENTATIVE,
        ],
      },
    ],
    [
      "a labelled parents line",
      "Parents: Antonio Rossi and Maria Bianchi;",
      { parents: "Antonio Rossi & Maria Bianchi", confidence_notes: ["parents extracted (verify)", NOTHING] },
    ],
    [
      "section lines",
      "Name\nGiuseppe Rossi\nBirth\n12 May 1895\nBirth place\nSellia, Catanzaro\nPadre\nAntonio Rossi\nMadre\nMaria Bianchi",
      {
        name: "Giuseppe Rossi",
        place: "Sellia",
        birth_year: 1895,
        birth_date: "12 May 1895",
        parents: "Antonio Rossi & Maria Bianchi",
        confidence_notes: [
          "name from Name section",
          "birth year from Birth section",
          "place from Birth place section",
          "parents extracted (verify)",
          TENTATIVE,
        ],
      },
    ],
    [
      "flat search-result birth line",
      "Vincenzo Greco\nBirth c. 1888 · Sellia, Catanzaro, Italy",
      {
        name: "Vincenzo Greco",
        place: "Sellia",
        birth_year: 1888,
        birth_date: "about 1888",
        confidence_notes: [
          "birth year from FS result Birth flat line",
          "place from FS result Birth flat line",
          "name from first capitalized multi-word line",
          TENTATIVE,
        ],
      },
    ],
    [
      "labelled birth with bullet segments",
      "Birth: 12 May 1895 • Sellia, Catanzaro • 12/05",
      {
        place: "Sellia",
        birth_year: 1895,
        birth_date: "12 May 1895",
        confidence_notes: [
          "birth year from labeled Birth field",
          "place from Birth bullet segment",
          missing("name"),
          TENTATIVE,
        ],
      },
    ],
    [
      "obituary, children and siblings become context notes",
      "Obituary\nDied at home.\nBrooklyn, Kings, New York\nChildren\n\nAnna, Marco\nSiblings:\tLucia",
      {
        notes: "Obituary Died at home. · Brooklyn; Children: Anna, Marco; Sibling(s): Lucia",
        confidence_notes: ["context notes from obituary/children/siblings (verify)", NOTHING],
      },
    ],
    [
      "a year near born in prose",
      "Teresa Neri\nShe was born there, they say, in 1901 or so",
      {
        name: "Teresa Neri",
        birth_year: 1901,
        confidence_notes: [
          "name from first capitalized multi-word line",
          "birth year near born/birth keyword",
          missing("place"),
          TENTATIVE,
        ],
      },
    ],
    [
      "a lifespan line",
      "Pietro Neri\n12 May 1895 – 3 March 1961",
      {
        name: "Pietro Neri",
        birth_year: 1895,
        birth_date: "12 May 1895",
        confidence_notes: [
          "name from first capitalized multi-word line",
          "birth year from lifespan line",
          missing("place"),
          TENTATIVE,
        ],
      },
    ],
    [
      "the first date in the paste",
      "Record created 2001-02-03, copy of 1777",
      {
        birth_year: 2001,
        birth_date: "2001-02-03",
        confidence_notes: ["birth year from first date in paste", missing("name", "place"), TENTATIVE],
      },
    ],
    ["nothing to find", "hello there\nnothing here", { confidence_notes: [NOTHING] }],
    ["an empty paste", "", { confidence_notes: ["empty paste"] }],
    ["a blank paste", " \r\n\t\u00a0\n", { confidence_notes: ["empty paste"] }],
    [
      "both sites mentioned",
      "Ancestry\nFamilySearch",
      { source_hint: "familysearch", confidence_notes: [NOTHING] },
    ],
    ["the word ancestry", "from ancestry.com", { source_hint: "ancestry", confidence_notes: [NOTHING] }],
    ["a Principal line", "Principal\nx", { source_hint: "familysearch", confidence_notes: [NOTHING] }],
    ["ancestry inside a word", "Ancestryx", { confidence_notes: [NOTHING] }],
    // Noise words are whole words: names that merely begin like one stay names.
    ...["Edith Rossi", "Editta Bruno", "Malena Greco", "Sexton Hall"].map((name): [string, string, Expected] => [
      `the name ${name}`,
      `Name: ${name}\nBorn: 1900`,
      {
        name,
        birth_year: 1900,
        confidence_notes: ["name from labeled Name field", "birth year from labeled Birth field", missing("place"), TENTATIVE],
      },
    ]),
    ["noise words stay noise", "Name: Edit\nSearch Results\nFamily  Tree", { confidence_notes: [NOTHING] }],
    [
      "an empty label does not take a labelled line",
      "Father:\nMother: Maria Bianchi\nName:\nBirth: 1895",
      {
        birth_year: 1895,
        parents: "Maria Bianchi",
        confidence_notes: [
          "birth year from labeled Birth field",
          "parents extracted (verify)",
          missing("name", "place"),
          TENTATIVE,
        ],
      },
    ],
    [
      "a section label does not take a labelled line",
      "Name\nBirth: 1895",
      {
        birth_year: 1895,
        confidence_notes: ["birth year from labeled Birth field", missing("name", "place"), TENTATIVE],
      },
    ],
    [
      "a bullet segment holding a date is not a place",
      "Birth • May 12, 1895 • Sellia, Catanzaro, Italy",
      {
        place: "Sellia",
        birth_year: 1895,
        birth_date: "May 12, 1895",
        confidence_notes: [
          "birth year from Birth • … line",
          "place from Birth • place segment",
          missing("name"),
          TENTATIVE,
        ],
      },
    ],
    [
      "a labelled bullet segment holding a date is not a place",
      "Birth: Sellia • 12 May 1895",
      {
        birth_year: 1895,
        birth_date: "12 May 1895",
        confidence_notes: ["birth year from labeled Birth field", missing("name", "place"), TENTATIVE],
      },
    ],
    [
      "a Birth stack whose third line is a date",
      "Birth\n1895\nMay 12, 1895",
      {
        birth_year: 1895,
        birth_date: "about 1895",
        confidence_notes: ["birth year from FS result Birth stack (about YEAR)", missing("name", "place"), TENTATIVE],
      },
    ],
    [
      "a flat birth line whose rest is a date",
      "Birth 1895 · 12 May 1895",
      {
        birth_year: 1895,
        birth_date: "about 1895",
        confidence_notes: ["birth year from FS result Birth flat line", missing("name", "place"), TENTATIVE],
      },
    ],
    [
      "son of father and mother",
      "He was the son of Giuseppe Rossi and Maria Bianchi, farmers.",
      { parents: "Giuseppe Rossi & Maria Bianchi", confidence_notes: ["parents extracted (verify)", NOTHING] },
    ],
    [
      "daughter of, one word for the father",
      "the daughter of Antonio and Rosa Greco.",
      { parents: "Antonio & Rosa Greco", confidence_notes: ["parents extracted (verify)", NOTHING] },
    ],
    [
      "child of stops at punctuation",
      "child of Pietro Neri, a mason, and Anna",
      { parents: "Pietro Neri", confidence_notes: ["parents extracted (verify)", NOTHING] },
    ],
    [
      "son of stops at the line end",
      "son of Pietro Neri\nand Anna Bruno",
      { parents: "Pietro Neri", confidence_notes: ["parents extracted (verify)", NOTHING] },
    ],
    [
      "a bare for",
      "Search results for Giuseppe Rossi",
      { name: "Giuseppe Rossi", confidence_notes: ["name after looking-for cue", missing("place", "birth_year"), TENTATIVE] },
    ],
    [
      "a bare for takes capitalised words only",
      "Thank you for your visit\nclick here for Vincenzo Greco",
      { name: "Vincenzo Greco", confidence_notes: ["name after looking-for cue", missing("place", "birth_year"), TENTATIVE] },
    ],
    ["a bare for before prose", "Thank you for your visit to the archive", { confidence_notes: [NOTHING] }],
    ["looking for one word", "Looking for records", { confidence_notes: [NOTHING] }],
    ["looking for site furniture", "Looking for Records of Giuseppe Rossi", { confidence_notes: [NOTHING] }],
    [
      "looking for",
      "We are looking for vincenzo greco of Sellia",
      {
        name: "vincenzo greco of Sellia",
        confidence_notes: ["name after looking-for cue", missing("place", "birth_year"), TENTATIVE],
      },
    ],
    [
      "researching",
      "researching Anna Verdi.",
      { name: "Anna Verdi", confidence_notes: ["name after looking-for cue", missing("place", "birth_year"), TENTATIVE] },
    ],
    [
      "a name before born",
      "our Luigi Bruno was born 1899 in Tiriolo",
      {
        name: "Luigi Bruno",
        birth_year: 1899,
        confidence_notes: [
          "name before born/birth keyword",
          "birth year near born/birth keyword",
          missing("place"),
          TENTATIVE,
        ],
      },
    ],
    [
      "a decomposed accent is composed first",
      "Nicolo\u0300 Rossi\nBorn: 1890",
      {
        name: "Nicol\u00f2 Rossi",
        birth_year: 1890,
        confidence_notes: [
          "birth year from labeled Birth field",
          "name from first capitalized multi-word line",
          missing("place"),
          TENTATIVE,
        ],
      },
    ],
    [
      "a very long line is read whole",
      `${"He was loved by all. ".repeat(100)}Anna Verdi was born in 1890 in Sellia, Catanzaro, Italy.\nBorn: 1890`,
      {
        name: "Anna Verdi",
        place: "Sellia",
        birth_year: 1890,
        confidence_notes: [
          "birth year from labeled Birth field",
          "name before born/birth keyword",
          "place from Italy/region place pattern",
          TENTATIVE,
        ],
      },
    ],
  ])("%s", (_title, text, expected) => {
    expect(parsePastedRecord(text)).toEqual({ ...blank, ...expected });
  });

  it("reads a paragraph past 2,000 characters as it reads a shorter one", () => {
    // An obituary pasted as one paragraph: the facts first, then the life story.
    const facts = "Giuseppe Rossi was born on 12 May 1895 in Sellia, Catanzaro, Italy, the son of Antonio Rossi and Maria Bianchi.";
    const story = " He worked as a mason in Brooklyn and was loved by all who knew him.";
    const short = facts + story.repeat(27);
    const long = facts + story.repeat(29);
    expect([charCount(short) < 2000, charCount(long) > 2000]).toEqual([true, true]);
    const expected = {
      name: "Giuseppe Rossi",
      place: "Sellia",
      birth_year: 1895,
      birth_date: "12 May 1895",
      parents: "Antonio Rossi & Maria Bianchi",
    };
    expect(parsePastedRecord(short)).toMatchObject(expected);
    expect(parsePastedRecord(long)).toMatchObject(expected);
  });

  it("cuts a long name at the last word before 80 characters", () => {
    const name = parsePastedRecord(`Name: ${"Abcdefghi ".repeat(12)}`).name ?? "";
    expect(name).toBe("Abcdefghi ".repeat(8).trimEnd());
    const oneWord = parsePastedRecord(`Name: ${"a".repeat(120)}`).name ?? "";
    expect(oneWord).toBe("a".repeat(80));
  });

  it("cuts a place the engine would refuse at a word", () => {
    const long = "Sàn Màrco ".repeat(30);
    const place = parsePastedRecord(`Place: ${long}`).place ?? "";
    expect(utf8Bytes(place)).toBeLessThanOrEqual(200);
    expect(utf8Bytes(place)).toBeGreaterThan(190);
    expect(long.startsWith(`${place} `)).toBe(true);
    const short = "Sàn Màrco ".repeat(10).trimEnd();
    expect(parsePastedRecord(`Place: ${short}`).place).toBe(short);
  });

  it("reads only the start of a huge paste and says so", () => {
    const filler = "lorem ipsum dolor\n".repeat(Math.ceil(MAX_PASTE_CHARS / 18));
    const record = parsePastedRecord(`Name: Anna Verdi\n${filler}Born: 1890\n`);
    expect(record.name).toBe("Anna Verdi");
    expect(record.birth_year).toBeNull();
    expect(record.confidence_notes[0]).toBe(
      `paste cut to its first ${MAX_PASTE_CHARS} characters — fields come from that part only`,
    );
    expect(parsePastedRecord(`Name: Anna Verdi\n${filler.slice(0, 1000)}`).confidence_notes[0]).toBe(
      "name from labeled Name field",
    );
  });
});

// The place pattern, written plainly as one regular expression. The parser finds the same places
// without the backtracking this form costs on long lines of commas.
const WS = String.raw`[\t\v\f\r \u0085\u00a0\u1680\u2000-\u200a\u2028\u2029\u202f\u205f\u3000]`;
const CAP_WORD = String.raw`[A-Z\u00c0-\u00dc][A-Za-z0-9_\u00c0-\u00fc'\u2019\-]{1,40}`;
const PLAIN_PLACE_PATTERN = new RegExp(
  String.raw`(?<!\p{L})(${CAP_WORD}(?:[ \t]{1,20}${CAP_WORD})?)(?:,${WS}{0,40}[\p{L}'\u2019\-][\p{L}'\u2019\- \t]*)*?` +
    String.raw`,${WS}{0,40}(?:Italy|Italia|USA|United${WS}{1,40}States|England|France|Canada|Australia|Germany` +
    String.raw`|Switzerland|Argentina|Brazil)(?![\p{L}\p{N}_])`,
  "gu",
);
const REGIONS = new Set(["calabria", "catanzaro", "new york"]);

function seeded(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function pick<T>(random: () => number, items: readonly T[]): T {
  return items[Math.floor(random() * items.length)] as T;
}

describe("place pattern", () => {
  it("finds the place the plain pattern finds", () => {
    const random = seeded(7);
    const words = ["Sellia", "Calabria", "Catanzaro", "Italy", "USA", "New York", "Santa", "Maria", "O'Neri", "di", "x", "Ab", "Italyx"];
    const separators = [", ", ",", " ", "  ", "\t", ",\u00a0", "; ", " ,"];
    for (let round = 0; round < 600; round++) {
      let line = "";
      const length = 1 + Math.floor(random() * 9);
      for (let i = 0; i < length; i++) line += pick(random, words) + pick(random, separators);
      const expectedNotes: string[] = [];
      let expectedPlace: string | null = null;
      for (const m of line.matchAll(PLAIN_PLACE_PATTERN)) {
        // cleaned as a place: cut at a tab, spaces collapsed
        const head = (m[1] ?? "").split("\t")[0]!.replace(/ +/gu, " ");
        if (REGIONS.has(head.toLowerCase())) {
          expectedNotes.push(`skipped region-as-town from Italy/region place pattern (${head}) — refine to comune`);
          continue;
        }
        expectedPlace = head;
        break;
      }
      const record = parsePastedRecord(line);
      expect(record.place, JSON.stringify(line)).toBe(expectedPlace);
      const notes = record.confidence_notes.filter((note) => note.includes("place pattern"));
      if (expectedPlace !== null) {
        const country = ["Italy", "USA"].includes(expectedPlace) ? " (country only — refine to comune when known)" : "";
        expectedNotes.push(`place from Italy/region place pattern${country}`);
      }
      expect(notes, JSON.stringify(line)).toEqual(expectedNotes);
    }
  });
});

describe("any text", () => {
  const pieces = [
    "Name:", "Birth", "Born", "Father:", "Mother", "Padre", "Parents -", "Children", "Obituary", "Sibling",
    "son of", "and", "looking for", "researching", "born", "b.", "in", "at", "Giuseppe", "Rossi", "Édith",
    "Sellia", "Calabria", "Italy", "USA", "1895", "1599", "2029", "2030", "12", "May", "Sept.", "1895-05-12",
    "•", "·", "|", ",", ":", "(", "–", "—", "-", "Deceased", "Living", "about", "c.", "FamilySearch", "ancestry",
    "Principal", " ", "  ", "\t", "\n", "\n\n", "\r\n", "\r", "\u00a0", "\u0300", "\ud83d\ude00", "\ud800", "ß",
    "İ", "x".repeat(90), "A".repeat(2100),
  ];

  function randomText(random: () => number): string {
    const count = Math.floor(random() * 120);
    let text = "";
    for (let i = 0; i < count; i++) {
      if (random() < 0.15) text += String.fromCharCode(Math.floor(random() * 0x3000));
      else text += pick(random, pieces) + (random() < 0.6 ? " " : "");
    }
    return text;
  }

  it("always gives a record within its limits", () => {
    const random = seeded(20240611);
    for (let round = 0; round < 3000; round++) {
      const text = randomText(random);
      const where = `round ${round}: ${JSON.stringify(text)}`;
      const record = parsePastedRecord(text);
      expect(record.confidence_notes.length, where).toBeGreaterThan(0);
      expect(record.confidence_notes.every((note) => note !== ""), where).toBe(true);
      if (record.name !== null) expect(charCount(record.name), where).toBeLessThanOrEqual(80);
      if (record.birth_year !== null) {
        expect(Number.isInteger(record.birth_year) && record.birth_year >= 1600 && record.birth_year <= 2029, where).toBe(true);
      }
      if (record.place !== null) expect(utf8Bytes(record.place), where).toBeLessThanOrEqual(200);
      if (record.parents !== null) expect(charCount(record.parents), where).toBeLessThanOrEqual(120 * 2 + 3);
      const fields = pastedRecordToFields(record, ["weak_ocr"]);
      expect(fields.year, where).toMatch(/^(?:\d{4})?$/);
    }
  });
});

describe("pastedRecordToFields", () => {
  it("fills the five fields and gathers the notes", () => {
    const record = parsePastedRecord(
      "FamilySearch\nGiuseppe Rossi\nBirth\n1895\nItaly\nParents: Antonio / Maria\nChildren: Anna",
    );
    expect(pastedRecordToFields(record, ["", "weak_ocr", " low contrast ", "cropped", "rotated"])).toEqual({
      name: "Giuseppe Rossi",
      town: "Italy",
      year: "1895",
      parents: "Antonio & Maria",
      notes:
        "Pasted from familysearch; Birth date seen: about 1895; Children: Anna; " +
        "OCR notes: weak_ocr · low contrast · cropped; " +
        "Verify: place from FS result Birth stack (country only — refine to comune when known) · " +
        "name from first capitalized multi-word line",
    });
  });

  it("leaves out what is not there", () => {
    const record = parsePastedRecord("Name: Anna Verdi\nBirth: 1890 in Tiriolo");
    expect(pastedRecordToFields(record)).toEqual({ name: "Anna Verdi", town: "Tiriolo", year: "1890", parents: "", notes: "" });
    expect(pastedRecordToFields(parsePastedRecord(""), [])).toEqual({ name: "", town: "", year: "", parents: "", notes: "" });
  });
});

describe("isLowConfidence", () => {
  it.each<[string, string[], boolean, boolean]>([
    ["labelled fields", ["name from labeled Name field", TENTATIVE], false, false],
    ["a weak read", ["name from labeled Name field"], true, true],
    ["a screenshot", ["from screenshot OCR", "OCR: fine"], false, true],
    ["a marker in another case", ["PLACE LOOKS REGION-ONLY (Calabria)"], false, true],
    ["a name from prose", ["name before born/birth keyword"], false, true],
    ["a cue name", ["name after looking-for cue"], false, true],
    ["no notes", [], false, false],
  ])("%s", (_title, notes, weak, expected) => {
    expect(isLowConfidence(notes, weak)).toBe(expected);
  });
});
