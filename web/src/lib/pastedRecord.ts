// Guesses a person record (name, place, birth year and date, parents, context notes) from text the
// user copied off a genealogy site's person or record page, or that on-device OCR read from a
// screenshot of one. Pure code: text in, record out, never throws.
//
// Every value is a guess, so the record carries confidence notes saying where each value came from;
// the Documents screen shows them and asks for an explicit check when they are weak.
//
// The text is untrusted and may be a whole web page. Every pattern below stays inside one line and
// every repetition is bounded, so a line of any length is read in time that grows linearly with
// it; the input is cut at MAX_PASTE_CHARS.
import { charCount, firstChars, isWhiteSpace, trimText } from "./text";

export type SourceHint = "familysearch" | "ancestry" | "unknown";

export interface PastedRecord {
  name: string | null;
  place: string | null;
  birth_year: number | null;
  birth_date: string | null;
  parents: string | null;
  notes: string | null;
  source_hint: SourceHint;
  confidence_notes: string[];
}

/** The five working fields of the Documents screen, empty when not found. */
export interface PastedRecordFields {
  name: string;
  town: string;
  year: string;
  parents: string;
  notes: string;
}

export const MAX_PASTE_CHARS = 200_000;
const MAX_NAME_CHARS = 80;
const MAX_PARENTS_CHARS = 120;
/** The longest place (UTF-8 bytes) the engine takes for a proposed person. */
const MAX_PLACE_BYTES = 200;

// ---- notes -------------------------------------------------------------------------------------

const NOTE = {
  empty: "empty paste",
  cut: `paste cut to its first ${MAX_PASTE_CHARS} characters — fields come from that part only`,
  stackYear: "birth year from FS result Birth stack (about YEAR)",
  stackPlace: "place from FS result Birth stack",
  countryOnly: " (country only — refine to comune when known)",
  flatYear: "birth year from FS result Birth flat line",
  flatPlace: "place from FS result Birth flat line",
  labelName: "name from labeled Name field",
  labelYear: "birth year from labeled Birth field",
  birthInAt: "place from Birth line 'in/at'",
  birthBulletSegment: "place from Birth bullet segment",
  labelPlace: "place from labeled Place field",
  bulletYear: "birth year from Birth • … line",
  bulletPlace: "place from Birth • place segment",
  sectionName: "name from Name section",
  sectionYear: "birth year from Birth section",
  sectionPlace: "place from Birth place section",
  bornName: "name before born/birth keyword",
  cueName: "name after looking-for cue",
  lineName: "name from first capitalized multi-word line",
  regionOnly: (place: string) => `place looks region-only (${place}) — refine to comune`,
  skippedRegion: (place: string) =>
    `skipped region-as-town from Italy/region place pattern (${place}) — refine to comune`,
  patternPlace: "place from Italy/region place pattern",
  bornYear: "birth year near born/birth keyword",
  lifespanYear: "birth year from lifespan line",
  firstDateYear: "birth year from first date in paste",
  parents: "parents extracted (verify)",
  context: "context notes from obituary/children/siblings (verify)",
  nothing: "no fields found — paste labeled result text (Name / Birth / Place)",
  tentative: "TENTATIVE — check every field before Save & open Find",
} as const;

/**
 * Substrings (any case) that mark a note as a weak guess. Names guessed from free prose (before
 * "born", after "looking for") count as weak too: any sentence can produce them.
 */
const LOW_CONFIDENCE_MARKERS = [
  "name from first capitalized multi-word line",
  "birth year from first date in paste",
  "place from Italy/region place pattern",
  "country only",
  "region-only",
  "weak_ocr",
  "from screenshot OCR",
  NOTE.bornName,
  NOTE.cueName,
].map((marker) => marker.toLowerCase());

// ---- word sets ---------------------------------------------------------------------------------

const COUNTRIES = new Set([
  "italy", "italia", "usa", "us", "united states", "england", "france", "canada", "australia",
  "germany", "switzerland", "argentina", "brazil",
]);

const REGIONS = new Set([
  "calabria", "catanzaro", "cosenza", "reggio calabria", "sicily", "sicilia", "campania", "lazio",
  "tuscany", "toscana", "puglia", "lombardy", "lombardia", "veneto", "piemonte", "piedmont",
  "abruzzo", "molise", "basilicata", "sardegna", "sardinia", "new jersey", "new york",
  "pennsylvania", "connecticut", "massachusetts",
]);

const MONTH_NAMES = [
  "january", "february", "march", "april", "may", "june", "july", "august", "september",
  "october", "november", "december",
];

const PLACE_STOP_WORDS = new Set([
  "deceased", "living", "unknown", "male", "female", "birth", "death", "father", "mother",
  "parents", "spouse", ...MONTH_NAMES,
]);

// ---- patterns ----------------------------------------------------------------------------------
// Building blocks. White space never includes the line feed, so no pattern can leave its line.

const WS = String.raw`[\t\v\f\r \u0085\u00a0\u1680\u2000-\u200a\u2028\u2029\u202f\u205f\u3000]`;
const S = `${WS}{1,40}`; // white space
const O = `${WS}{0,40}`; // optional white space
const CAP = String.raw`[A-Z\u00c0-\u00dc]`;
const NAME_CHARS = String.raw`A-Za-z0-9_\u00c0-\u00fc'\u2019\-`;
const NC = `[${NAME_CHARS}]`;
const LETTER = String.raw`[A-Za-z\u00c0-\u00fc]`;
const WORD_START = `(?<![${NAME_CHARS}])`;
const NOT_AFTER_WORD = "(?<![A-Za-z0-9_])";
const NOT_BEFORE_WORD = "(?![A-Za-z0-9_])";
const YEAR = "(?:1[6-9][0-9]{2}|20[0-2][0-9])";
const YEAR_WORD = `${NOT_AFTER_WORD}(${YEAR})${NOT_BEFORE_WORD}`;
const MONTH =
  "(?:january|february|march|april|may|june|july|august|september|october|november|december" +
  "|jan|feb|mar|apr|jun|jul|aug|sept|sep|oct|nov|dec)";
const CAP_WORD = `${CAP}${NC}{1,40}`;
const ABOUT = String.raw`(?:(?:about|circa)${S}|c\.?${O})?`;

const re = (source: string, flags = "") => new RegExp(source, `u${flags}`);

// A date: "5 May 1900", "May 5, 1900" or "1900-05-05".
const DATE_RE = re(
  `(?<![0-9])[0-9]{1,2}${S}${MONTH}\\.?${S}${YEAR_WORD}` +
    `|(?<![A-Za-z])${MONTH}\\.?${S}[0-9]{1,2},?${S}${YEAR_WORD}` +
    `|(?<![0-9])(${YEAR})-[0-9]{2}-[0-9]{2}(?![0-9])`,
  "i",
);
const BARE_YEAR_RE = re(YEAR_WORD);
const EXACT_YEAR_RE = re(`^${YEAR}$`);
const HAS_LETTER_RE = re(LETTER);
const STARTS_WITH_LETTER_RE = re(`^${LETTER}`);
const WS_RUN_RE = re(`${WS}+`, "g");
const LEADING_PREPOSITION_RE = re("^(?:in|at|near|of) ", "i");

// Site furniture (menus, tabs, headings) that is never a name or a place; whole words only.
const NOISE_RE = re(
  "^(?:(?:sex|gender|male|female|sources?|cite|citation|view|edit|print|share" +
    `|family${S}tree|search|results?|match(?:es)?|records?|life${S}sketch|collaborate|memories` +
    "|gallery|details|vitals|spouses?|children|child|marriages?|death|deceased|about|tools" +
    `|research${S}help|familysearch|ancestry)(?![\\p{L}\\p{N}_])|https?://|www\\.)`,
  "i",
);
const LABEL_ONLY_RE = re(
  `^(?:name|birth|born|death|place|father|mother|parents|sex|gender|residence|event)(?:${O}:)?$`,
  "i",
);
const CAPITALISED_LINE_RE = re(
  `^${CAP_WORD}(?:${S}${CAP}[${NAME_CHARS}.]{1,40}){0,6}$`,
);

const LABELLED_RE = re(
  `^(full${S}name|name|person|birth${S}date|date${S}of${S}birth|birth${S}place|place${S}of${S}birth` +
    `|birth|born|place|town|comune|residence|event${S}place|father|padre|mother|madre|parents|parent)` +
    `${O}[:\\t]${O}([^\\n]*)$`,
  "i",
);
const SECTION_RE = re(`^(birth${S}place|birth|born|name|father|mother|parents|death|sex|gender)$`, "i");
const PARENT_SECTION_RE = re("^(father|padre|mother|madre)$", "i");
const BIRTH_ALONE_RE = re("^birth$", "i");
const STACK_YEAR_RE = re(`^${ABOUT}(${YEAR})$`, "i");
const FLAT_BIRTH_RE = re(`^birth${S}${ABOUT}(${YEAR})(?![0-9])${O}(?:[|•·,]${O})?([^\\n]*)$`, "i");
const OBITUARY_RE = re("^obituary$", "i");
const CHILDREN_RE = re("^children(?:[:\\t]([^\\n]*))?$", "i");
const SIBLINGS_RE = re("^siblings?(?:[:\\t]([^\\n]*))?$", "i");
const BIRTH_IN_AT_RE = re(`(?<![A-Za-z0-9_\\u00c0-\\u00fc])(?:in|at)${S}(${CAP_WORD}(?:${S}${CAP_WORD})?)`);
const BULLET_SPLIT_RE = /[•·]/u;
const DATE_CHARS_ONLY_RE = re(`^(?:[0-9./-]|${WS})*$`);
const BIRTH_BULLET_RE = re(`${NOT_AFTER_WORD}birth${O}[•·|]${O}([^\\n]*)$`, "i");
const BIRTH_BULLET_SPLIT_RE = /[•·|]/u;
const BULLET_PLACE_WORD_RE = re(`${NOT_AFTER_WORD}(?:italy|italia|calabria|usa)${NOT_BEFORE_WORD}`, "i");
const PARENTS_WORD_RE = re(`${NOT_AFTER_WORD}parents?${O}[:\\-]${O}([^\\n]+)`, "gi");
// A word of a parent's name: never the "and" that joins father and mother.
const PARENT_WORD = `(?!and(?![${NAME_CHARS}]))${LETTER}${NC}{1,40}`;
const PARENT_WORDS = `${PARENT_WORD}(?:${S}${PARENT_WORD}){0,3}`;
const CHILD_OF_RE = re(
  `(?<!${LETTER})(?:son|daughter|child)${S}of${S}(${PARENT_WORDS})(?:${S}and${S}(${PARENT_WORDS}))?`,
  "i",
);
const BORN = `(?:born${NOT_BEFORE_WORD}|b\\.(?=[A-Za-z0-9_]))`;
const NAME_BEFORE_BORN_RE = re(`${WORD_START}(${CAP_WORD}(?:${S}${CAP_WORD}){1,4})${S}(?:was${S})?${BORN}`);
const CUE_WORD = `${LETTER}${NC}{0,40}`;
/** The word in any letter case, for a pattern that is otherwise case-sensitive. */
const anyCase = (word: string) => [...word].map((c) => `[${c.toUpperCase()}${c}]`).join("");
// "looking for", "researching" and "subject" take words of either case; a bare "for", the most
// common of them in any prose ("Thank you for your visit"), takes capitalised words only
// ("Search results for Giuseppe Rossi").
const NAME_AFTER_CUE_RE = re(
  `${NOT_AFTER_WORD}(?:(?:${anyCase("looking")}${S}${anyCase("for")}|${anyCase("researching")}|${anyCase("subject")})` +
    `${S}(${CUE_WORD}(?:${S}${CUE_WORD}){1,4})|${anyCase("for")}${S}(${CAP_WORD}(?:${S}${CAP_WORD}){1,4}))`,
);
const NAME_LINE_TAIL_RE = re(`${S}[-–—]${O}(?:deceased|living|[0-9]{4})`, "i");
const NAME_LINE_DATE_TAIL_RE = re(`${S}[0-9]{1,2}${S}${LETTER}{1,20}${S}[0-9]{4}`);
const HAS_WHITE_SPACE_RE = re(WS);
const COMMA = 0x2c;
const PLACE_HEAD_RE = re(`(?<!\\p{L})(${CAP_WORD}(?:[ \\t]{1,20}${CAP_WORD})?),`, "g");
const WORD_GROUP_RE = re(`^${O}[\\p{L}'\\u2019\\-][\\p{L}'\\u2019\\- \\t]*$`);
const COUNTRY_START_RE = re(
  `^${O}(?:Italy|Italia|USA|United${S}States|England|France|Canada|Australia|Germany|Switzerland` +
    "|Argentina|Brazil)(?![\\p{L}\\p{N}_])",
);
const BORN_YEAR_RE = re(
  `${NOT_AFTER_WORD}(?:born${NOT_BEFORE_WORD}|birth${NOT_BEFORE_WORD}|b\\.(?=[A-Za-z0-9_]))[^\\n]{0,60}?${YEAR_WORD}`,
  "i",
);
const LIFESPAN_RE = re(`^(?:[0-9]{1,2}${S}${LETTER}{1,20}\\.?${S}(${YEAR})(?![0-9])|(${YEAR})${O}[-–—])`, "i");
const ANCESTRY_WORD_RE = /(?<![a-z0-9_])ancestry(?![a-z0-9_])/u;
const PRINCIPAL_RE = /^Principal(?![A-Za-z0-9_])/u;

// ---- shared steps ------------------------------------------------------------------------------

interface DateFound {
  text: string;
  year: number;
}

function firstDate(text: string): DateFound | null {
  const m = DATE_RE.exec(text);
  if (!m) return null;
  return { text: trimText(m[0]), year: Number(m[1] ?? m[2] ?? m[3]) };
}

function firstBareYear(text: string): number | null {
  const m = BARE_YEAR_RE.exec(text);
  return m ? Number(m[1]) : null;
}

/** The year of the first date in the text, else its first bare year. */
function yearOf(text: string): number | null {
  return firstDate(text)?.year ?? firstBareYear(text);
}

function dateOf(text: string): string | null {
  return firstDate(text)?.text ?? null;
}

function holdsDateOrYear(text: string): boolean {
  return DATE_RE.test(text) || BARE_YEAR_RE.test(text);
}

function isNoise(text: string): boolean {
  return NOISE_RE.test(text);
}

function isLabelOnly(text: string): boolean {
  return LABEL_ONLY_RE.test(text);
}

function collapse(text: string): string {
  return text.replace(WS_RUN_RE, " ");
}

function beforeBreak(text: string): string {
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (c === "|" || c === "\t" || c === "(") return text.slice(0, i);
  }
  return text;
}

const TRAILING_PUNCTUATION = new Set([",", ".", "-", "–", "—"]);

function dropTrailingRun(text: string): string {
  let end = text.length;
  while (end > 0) {
    const c = text.charCodeAt(end - 1);
    if (!isWhiteSpace(c) && !TRAILING_PUNCTUATION.has(text[end - 1] ?? "")) break;
    end--;
  }
  return text.slice(0, end);
}

/** Drops a trailing "Deceased" that follows a hyphen or dash. */
function dropTrailingDeceased(text: string): string {
  const word = "deceased";
  if (text.length < word.length || text.slice(-word.length).toLowerCase() !== word) return text;
  let end = text.length - word.length;
  while (end > 0 && isWhiteSpace(text.charCodeAt(end - 1))) end--;
  const dash = text[end - 1];
  if (dash !== "-" && dash !== "–" && dash !== "—") return text;
  return trimText(text.slice(0, end - 1));
}

function tidy(text: string): string {
  return collapse(dropTrailingRun(trimText(beforeBreak(text))));
}

function wordCount(text: string): number {
  return text === "" ? 0 : text.split(" ").length;
}

function cleanName(text: string): string | null {
  let name = tidy(text);
  if (charCount(name) < 2 || isLabelOnly(name) || isNoise(name) || EXACT_YEAR_RE.test(name)) return null;
  if (!HAS_LETTER_RE.test(name)) return null;
  if (charCount(name) > MAX_NAME_CHARS) {
    name = firstChars(name, MAX_NAME_CHARS);
    const space = name.lastIndexOf(" ");
    if (space > 0) name = name.slice(0, space);
  }
  return name;
}

function utf8Length(text: string): number {
  let bytes = 0;
  for (const ch of text) {
    const code = ch.codePointAt(0) ?? 0;
    bytes += code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
  }
  return bytes;
}

/** The place cut at a word so that the engine accepts it. */
function fitPlace(place: string): string {
  if (utf8Length(place) <= MAX_PLACE_BYTES) return place;
  let bytes = 0;
  let cut = 0;
  let lastSpace = -1;
  for (const ch of place) {
    const size = utf8Length(ch);
    if (bytes + size > MAX_PLACE_BYTES) break;
    if (ch === " ") lastSpace = cut;
    bytes += size;
    cut += ch.length;
  }
  return trimText(place.slice(0, lastSpace > 0 ? lastSpace : cut));
}

function withoutPreposition(text: string): string {
  return trimText(text.replace(LEADING_PREPOSITION_RE, ""));
}

function cleanPlace(text: string): string | null {
  let place = withoutPreposition(tidy(text));
  if (charCount(place) < 2 || isLabelOnly(place) || isNoise(place)) return null;
  place = dropTrailingDeceased(place);
  const comma = place.indexOf(",");
  if (comma >= 0) place = withoutPreposition(trimText(place.slice(0, comma)));
  if (PLACE_STOP_WORDS.has(place.toLowerCase()) || charCount(place) < 2) return null;
  return fitPlace(place);
}

/** A place read from a birth line: a segment holding a date or a year is never a place. */
function birthPlace(segment: string): string | null {
  return holdsDateOrYear(segment) ? null : cleanPlace(segment);
}

function joinParents(father: string | null, mother: string | null, line: string | null): string | null {
  if (line !== null) {
    let text = collapse(line);
    let start = 0;
    let end = text.length;
    const edge = (c: string | undefined) => c === " " || c === "," || c === ";";
    while (start < end && edge(text[start])) start++;
    while (end > start && edge(text[end - 1])) end--;
    text = text.slice(start, end).replace(/ and /giu, " & ").replace(/ ?\/ ?/gu, " & ");
    if (text !== "" && !isLabelOnly(text)) return firstChars(text, MAX_PARENTS_CHARS);
  }
  const both = [father, mother].filter((part): part is string => part !== null);
  return both.length > 0 ? both.join(" & ") : null;
}

function sourceHint(text: string, lines: readonly string[]): SourceHint {
  const lower = text.toLowerCase();
  if (
    lower.includes("family search") ||
    lower.includes("familysearch") ||
    lower.includes("genealogybank") ||
    lines.some((line) => PRINCIPAL_RE.test(line))
  ) {
    return "familysearch";
  }
  if (lower.includes("ancestry library") || ANCESTRY_WORD_RE.test(lower)) return "ancestry";
  return "unknown";
}

function isCountry(place: string): boolean {
  return COUNTRIES.has(place.toLowerCase());
}

function isRegion(place: string): boolean {
  return REGIONS.has(place.toLowerCase());
}

/** The text cut to the cap, at the last line end inside it when there is one. */
function capped(text: string): string {
  let cut = text.slice(0, MAX_PASTE_CHARS);
  const lineEnd = Math.max(cut.lastIndexOf("\n"), cut.lastIndexOf("\r"));
  if (lineEnd > 0) cut = cut.slice(0, lineEnd);
  else if (/[\ud800-\udbff]$/u.test(cut)) cut = cut.slice(0, -1);
  return cut;
}

// ---- the lines of the paste --------------------------------------------------------------------

class Lines {
  readonly raw: string[];
  readonly trimmed: string[];
  private readonly nextFilled: Int32Array;

  constructor(text: string) {
    this.raw = text.split("\n");
    this.trimmed = this.raw.map((line) => trimText(line));
    this.nextFilled = new Int32Array(this.raw.length + 1).fill(-1);
    for (let i = this.raw.length - 1; i >= 0; i--) {
      this.nextFilled[i] = this.trimmed[i] !== "" ? i : (this.nextFilled[i + 1] ?? -1);
    }
  }

  get count(): number {
    return this.raw.length;
  }

  /** The trimmed line, empty when blank. */
  line(i: number): string {
    return this.trimmed[i] ?? "";
  }

  /** Index of the first non-blank line after i, or -1. */
  nextNonBlank(i: number): number {
    return this.nextFilled[i + 1] ?? -1;
  }

  /** The next non-blank line as a value for a label alone on line i; never another labelled line. */
  valueAfter(i: number): string | null {
    const j = this.nextNonBlank(i);
    if (j < 0) return null;
    const next = this.line(j);
    return LABELLED_RE.test(next) || isLabelOnly(next) ? null : next;
  }

  /** The first match of the pattern in the lines, in text order. */
  first(pattern: RegExp): RegExpExecArray | null {
    for (let i = 0; i < this.raw.length; i++) {
      const m = pattern.exec(this.raw[i] ?? "");
      if (m) return m;
    }
    return null;
  }
}

// ---- the parse ---------------------------------------------------------------------------------

interface Draft {
  name: string | null;
  place: string | null;
  year: number | null;
  date: string | null;
  father: string | null;
  mother: string | null;
  parentsLine: string | null;
  context: string[];
  notes: string[];
}

function emptyRecord(notes: string[]): PastedRecord {
  return {
    name: null,
    place: null,
    birth_year: null,
    birth_date: null,
    parents: null,
    notes: null,
    source_hint: "unknown",
    confidence_notes: notes,
  };
}

/** Turns pasted or recognised text into a guessed record with its confidence notes. */
export function parsePastedRecord(text: string): PastedRecord {
  const input = typeof text === "string" ? text : String(text ?? "");
  const cut = input.length > MAX_PASTE_CHARS;
  const normalised = (cut ? capped(input) : input).normalize("NFC").replace(/\r\n?/gu, "\n");
  if (trimText(normalised) === "") return emptyRecord([NOTE.empty]);

  const lines = new Lines(normalised);
  const d: Draft = {
    name: null,
    place: null,
    year: null,
    date: null,
    father: null,
    mother: null,
    parentsLine: null,
    context: [],
    notes: cut ? [NOTE.cut] : [],
  };
  const hint = sourceHint(normalised, lines.raw);

  birthStack(lines, d);
  flatBirthLine(lines, d);
  obituary(lines, d);
  listNote(lines, d, CHILDREN_RE, "Children: ", 160);
  listNote(lines, d, SIBLINGS_RE, "Sibling(s): ", 120);
  labelledLines(lines, d);
  birthBulletLines(lines, d);
  sectionLines(lines, d);
  parentSections(lines, d);
  parentsInProse(lines, d);
  nameBeforeBorn(lines, d);
  nameAfterCue(lines, d);
  nameLine(lines, d);
  placeCheckAndPattern(lines, d);
  yearNearBorn(lines, d);
  yearFromLifespan(lines, d);
  yearFromFirstDate(lines, d);

  const parents = joinParents(d.father, d.mother, d.parentsLine);
  if (parents !== null) d.notes.push(NOTE.parents);
  const notes = d.context.length > 0 ? d.context.join("; ") : null;
  if (notes !== null) d.notes.push(NOTE.context);

  if (d.name === null && d.place === null && d.year === null) {
    d.notes.push(NOTE.nothing);
  } else {
    const missing = [
      d.name === null ? "name" : null,
      d.place === null ? "place" : null,
      d.year === null ? "birth_year" : null,
    ].filter((key) => key !== null);
    if (missing.length > 0) d.notes.push(`missing: ${missing.join(", ")} — fill by hand`);
    d.notes.push(NOTE.tentative);
  }

  return {
    name: d.name,
    place: d.place,
    birth_year: d.year,
    birth_date: d.date,
    parents,
    notes,
    source_hint: hint,
    confidence_notes: d.notes,
  };
}

function countrySuffix(place: string): string {
  return isCountry(place) ? NOTE.countryOnly : "";
}

// "Birth", then a line holding only a year, then a place line: a search-result card.
function birthStack(lines: Lines, d: Draft): void {
  for (let i = 0; i < lines.count; i++) {
    if (!BIRTH_ALONE_RE.test(lines.line(i))) continue;
    const j = lines.nextNonBlank(i);
    const yearMatch = j < 0 ? null : STACK_YEAR_RE.exec(lines.line(j));
    if (!yearMatch) continue;
    const k = lines.nextNonBlank(j);
    const third = k < 0 ? "" : lines.line(k);
    const length = charCount(third);
    if (length < 2 || length > 81 || !STARTS_WITH_LETTER_RE.test(third)) continue;
    const year = Number(yearMatch[1]);
    d.year = year;
    d.date = `about ${year}`;
    d.notes.push(NOTE.stackYear);
    const place = birthPlace(third);
    if (place !== null) {
      d.place = place;
      d.notes.push(NOTE.stackPlace + countrySuffix(place));
    }
    return;
  }
}

// "Birth 1895 • Sellia, Catanzaro": a search-result birth on one line.
function flatBirthLine(lines: Lines, d: Draft): void {
  if (d.year !== null && d.place !== null) return;
  for (let i = 0; i < lines.count; i++) {
    const m = FLAT_BIRTH_RE.exec(lines.line(i));
    if (!m) continue;
    if (d.year === null) {
      const year = Number(m[1]);
      d.year = year;
      d.date ??= `about ${year}`;
      d.notes.push(NOTE.flatYear);
    }
    if (d.place === null) {
      const place = birthPlace(m[2] ?? "");
      if (place !== null) {
        d.place = place;
        d.notes.push(NOTE.flatPlace);
      }
    }
    return;
  }
}

function obituary(lines: Lines, d: Draft): void {
  for (let i = 0; i < lines.count; i++) {
    if (!OBITUARY_RE.test(lines.line(i))) continue;
    const j = lines.nextNonBlank(i);
    const k = j < 0 ? -1 : lines.nextNonBlank(j);
    if (k < 0) return;
    let note = `Obituary ${lines.line(j)}`;
    const place = cleanPlace(lines.line(k));
    if (place !== null) note += ` · ${place}`;
    d.context.push(note);
    return;
  }
}

// "Children" / "Siblings" with the list on the same line or on the next one.
function listNote(lines: Lines, d: Draft, pattern: RegExp, prefix: string, limit: number): void {
  for (let i = 0; i < lines.count; i++) {
    const m = pattern.exec(lines.line(i));
    if (!m) continue;
    const sameLine = trimText(m[1] ?? "");
    let text = sameLine;
    if (text === "") {
      const j = lines.nextNonBlank(i);
      if (j < 0) return;
      text = lines.line(j);
    }
    d.context.push(prefix + trimText(firstChars(text, limit)));
    return;
  }
}

function labelledLines(lines: Lines, d: Draft): void {
  for (let i = 0; i < lines.count; i++) {
    const m = LABELLED_RE.exec(lines.line(i));
    if (!m) continue;
    const label = collapse(m[1] ?? "").toLowerCase();
    const value = trimText(m[2] ?? "") || lines.valueAfter(i);
    if (value === null) continue;
    switch (label) {
      case "name":
      case "full name":
      case "person":
        if (d.name === null) {
          d.name = cleanName(value);
          if (d.name !== null) d.notes.push(NOTE.labelName);
        }
        break;
      case "birth":
      case "born":
      case "birth date":
      case "date of birth":
        labelledBirth(value, d);
        break;
      case "birth place":
      case "place of birth":
      case "place":
      case "town":
      case "comune":
      case "residence":
      case "event place":
        if (d.place === null) {
          d.place = cleanPlace(value);
          if (d.place !== null) d.notes.push(NOTE.labelPlace);
        }
        break;
      case "father":
      case "padre":
        d.father ??= cleanName(value);
        break;
      case "mother":
      case "madre":
        d.mother ??= cleanName(value);
        break;
      default: // parents, parent
        d.parentsLine ??= value;
    }
  }
}

function labelledBirth(value: string, d: Draft): void {
  const year = yearOf(value);
  if (year !== null && d.year === null) {
    d.year = year;
    d.date = dateOf(value);
    d.notes.push(NOTE.labelYear);
  }
  if (d.place === null) {
    const m = BIRTH_IN_AT_RE.exec(value);
    const place = m ? cleanPlace(m[1] ?? "") : null;
    if (place !== null) {
      d.place = place;
      d.notes.push(NOTE.birthInAt);
    }
  }
  if (d.place === null && BULLET_SPLIT_RE.test(value)) {
    const segments = value.split(BULLET_SPLIT_RE);
    for (let s = segments.length - 1; s >= 1; s--) {
      const segment = segments[s] ?? "";
      if (DATE_CHARS_ONLY_RE.test(segment)) continue;
      const place = birthPlace(segment);
      if (place !== null) {
        d.place = place;
        d.notes.push(NOTE.birthBulletSegment);
        return;
      }
    }
  }
}

// "Birth • 12 May 1895 • Sellia, Catanzaro, Italy"
function birthBulletLines(lines: Lines, d: Draft): void {
  for (let i = 0; i < lines.count; i++) {
    const m = BIRTH_BULLET_RE.exec(lines.raw[i] ?? "");
    if (!m) continue;
    const rest = m[1] ?? "";
    const year = yearOf(rest);
    if (year !== null && d.year === null) {
      d.year = year;
      d.date = dateOf(rest);
      d.notes.push(NOTE.bulletYear);
    }
    for (const segment of rest.split(BIRTH_BULLET_SPLIT_RE)) {
      if (d.year === null) {
        const segmentYear = yearOf(segment);
        if (segmentYear !== null) {
          d.year = segmentYear;
          d.date = dateOf(segment) ?? d.date;
        }
      }
      if (d.place !== null) continue;
      // A segment holding a date or a year ("May 12, 1895") is never a place.
      if (holdsDateOrYear(segment)) continue;
      if (!segment.includes(",") && !BULLET_PLACE_WORD_RE.test(segment)) continue;
      const place = cleanPlace(segment);
      if (place !== null) {
        d.place = place;
        d.notes.push(NOTE.bulletPlace);
      }
    }
  }
}

// A label alone on its line, its value on the next non-blank line.
function sectionLines(lines: Lines, d: Draft): void {
  for (let i = 0; i < lines.count; i++) {
    const m = SECTION_RE.exec(lines.line(i));
    if (!m) continue;
    const label = collapse(m[1] ?? "").toLowerCase();
    if (label === "death" || label === "sex" || label === "gender") continue;
    const value = lines.valueAfter(i);
    if (value === null) continue;
    switch (label) {
      case "name":
        if (d.name === null) {
          d.name = cleanName(value);
          if (d.name !== null) d.notes.push(NOTE.sectionName);
        }
        break;
      case "birth":
      case "born":
        if (d.year === null) {
          d.year = yearOf(value);
          if (d.year !== null) {
            d.date = dateOf(value);
            d.notes.push(NOTE.sectionYear);
          }
        }
        break;
      case "birth place":
        if (d.place === null) {
          d.place = cleanPlace(value);
          if (d.place !== null) d.notes.push(NOTE.sectionPlace);
        }
        break;
      case "father":
        d.father ??= cleanName(value);
        break;
      case "mother":
        d.mother ??= cleanName(value);
        break;
      default: // parents
        d.parentsLine ??= value;
    }
  }
}

function parentSections(lines: Lines, d: Draft): void {
  if (d.father !== null && d.mother !== null) return;
  for (let i = 0; i < lines.count; i++) {
    const m = PARENT_SECTION_RE.exec(lines.line(i));
    if (!m) continue;
    const value = lines.valueAfter(i);
    if (value === null || !STARTS_WITH_LETTER_RE.test(value)) continue;
    const label = (m[1] ?? "").toLowerCase();
    if (label === "father" || label === "padre") d.father ??= cleanName(value);
    else d.mother ??= cleanName(value);
  }
}

// "Parents: …" inside a line, and "son of Giuseppe Rossi and Maria Bianchi".
function parentsInProse(lines: Lines, d: Draft): void {
  if (d.parentsLine === null && d.father === null && d.mother === null) {
    for (let i = 0; i < lines.count && d.parentsLine === null; i++) {
      const line = lines.raw[i] ?? "";
      PARENTS_WORD_RE.lastIndex = 0;
      for (let m = PARENTS_WORD_RE.exec(line); m; m = PARENTS_WORD_RE.exec(line)) {
        const value = trimText(m[1] ?? "");
        if (value !== "") {
          d.parentsLine = value;
          break;
        }
      }
    }
  }
  const m = lines.first(CHILD_OF_RE);
  if (m) {
    d.father ??= cleanName(m[1] ?? "");
    if (m[2] !== undefined) d.mother ??= cleanName(m[2]);
  }
}

function nameBeforeBorn(lines: Lines, d: Draft): void {
  if (d.name !== null) return;
  const m = lines.first(NAME_BEFORE_BORN_RE);
  const name = m ? cleanName(m[1] ?? "") : null;
  if (name !== null && wordCount(name) >= 2) {
    d.name = name;
    d.notes.push(NOTE.bornName);
  }
}

function nameAfterCue(lines: Lines, d: Draft): void {
  if (d.name !== null) return;
  const m = lines.first(NAME_AFTER_CUE_RE);
  const name = m ? cleanName(m[1] ?? m[2] ?? "") : null;
  if (name !== null && wordCount(name) >= 2) {
    d.name = name;
    d.notes.push(NOTE.cueName);
  }
}

// The first line that looks like a person's name ("Giuseppe Rossi – Living").
function nameLine(lines: Lines, d: Draft): void {
  if (d.name !== null) return;
  for (let i = 0; i < lines.count; i++) {
    let line = lines.line(i);
    if (charCount(line) < 3 || isNoise(line) || isLabelOnly(line)) continue;
    if (line.includes(":") || line.includes("\t")) continue;
    const tail = NAME_LINE_TAIL_RE.exec(line);
    if (tail) line = line.slice(0, tail.index);
    const dateTail = NAME_LINE_DATE_TAIL_RE.exec(line);
    if (dateTail) line = line.slice(0, dateTail.index);
    line = trimText(line);
    if (!CAPITALISED_LINE_RE.test(line) || !HAS_WHITE_SPACE_RE.test(line)) continue;
    const name = cleanName(line);
    if (name === null || wordCount(name) < 2) continue;
    d.name = name;
    d.notes.push(NOTE.lineName);
    return;
  }
}

function placeCheckAndPattern(lines: Lines, d: Draft): void {
  if (d.place !== null) {
    if (isRegion(d.place)) d.notes.push(NOTE.regionOnly(d.place));
    return;
  }
  for (let i = 0; i < lines.count; i++) {
    const line = lines.raw[i] ?? "";
    if (!line.includes(",")) continue;
    if (placePatternInLine(line, d)) return;
  }
}

/**
 * "Sellia, Catanzaro, Calabria, Italy": a capitalised word (or two) right before a comma, then
 * as few comma-separated groups of words as needed and a comma and a country. The line is read
 * once into its comma-separated segments, and for each segment the nearest country reachable
 * through groups of words is worked out from the right, so each candidate costs one look-up.
 * Returns true when a place was taken.
 */
function placePatternInLine(line: string, d: Draft): boolean {
  // starts[s]: where segment s begins (0, then one past each comma). Typed arrays keep a long
  // line of commas cheap.
  let count = 1;
  for (let i = 0; i < line.length; i++) if (line.charCodeAt(i) === COMMA) count++;
  const starts = new Int32Array(count);
  for (let i = 0, s = 1; i < line.length; i++) if (line.charCodeAt(i) === COMMA) starts[s++] = i + 1;
  // countryEnd[s]: where a country at the start of segment s ends, or -1.
  // reach[s]: the first segment from s on, through groups of words, that starts with a country.
  const countryEnd = new Int32Array(count + 1).fill(-1);
  const reach = new Int32Array(count + 1).fill(-1);
  let anyCountry = false;
  for (let s = count - 1; s >= 1; s--) {
    const start = starts[s] ?? 0;
    const segment = line.slice(start, s + 1 < count ? (starts[s + 1] ?? 1) - 1 : line.length);
    const country = COUNTRY_START_RE.exec(segment);
    if (country) {
      countryEnd[s] = start + country[0].length;
      reach[s] = s;
      anyCountry = true;
    } else if (WORD_GROUP_RE.test(segment)) {
      reach[s] = reach[s + 1] ?? -1;
    }
  }
  if (!anyCountry) return false;
  PLACE_HEAD_RE.lastIndex = 0;
  for (let m = PLACE_HEAD_RE.exec(line); m; m = PLACE_HEAD_RE.exec(line)) {
    // The head ends with a comma: the one that ends segment `segment`.
    const segment = segmentEndingAt(starts, m.index + m[0].length - 1);
    const target = segment < 0 ? -1 : (reach[segment + 1] ?? -1);
    if (target < 0) {
      PLACE_HEAD_RE.lastIndex = m.index + 1;
      continue;
    }
    PLACE_HEAD_RE.lastIndex = Math.max(countryEnd[target] ?? line.length, m.index + 1);
    const place = cleanPlace(m[1] ?? "");
    if (place === null) continue;
    if (isRegion(place)) {
      d.notes.push(NOTE.skippedRegion(place));
      continue;
    }
    d.place = place;
    d.notes.push(NOTE.patternPlace + countrySuffix(place));
    return true;
  }
  return false;
}

/** The segment that the comma at `comma` ends (the one before the segment starting after it). */
function segmentEndingAt(starts: Int32Array, comma: number): number {
  let low = 1;
  let high = starts.length - 1;
  while (low <= high) {
    const mid = (low + high) >> 1;
    const start = starts[mid] ?? 0;
    if (start === comma + 1) return mid - 1;
    if (start < comma + 1) low = mid + 1;
    else high = mid - 1;
  }
  return -1;
}

function yearNearBorn(lines: Lines, d: Draft): void {
  if (d.year !== null) return;
  const m = lines.first(BORN_YEAR_RE);
  if (!m) return;
  d.year = Number(m[1]);
  d.date ??= dateOf(m[0]);
  d.notes.push(NOTE.bornYear);
}

function yearFromLifespan(lines: Lines, d: Draft): void {
  if (d.year !== null) return;
  for (let i = 0; i < lines.count; i++) {
    const line = lines.line(i);
    const m = LIFESPAN_RE.exec(line);
    if (!m) continue;
    d.year = Number(m[1] ?? m[2]);
    d.date ??= dateOf(line);
    d.notes.push(NOTE.lifespanYear);
    return;
  }
}

function yearFromFirstDate(lines: Lines, d: Draft): void {
  if (d.year !== null) return;
  const date = lines.first(DATE_RE);
  const year = date ? Number(date[1] ?? date[2] ?? date[3]) : null;
  let bare: number | null = null;
  if (year === null) {
    const m = lines.first(BARE_YEAR_RE);
    bare = m ? Number(m[1]) : null;
  }
  const found = year ?? bare;
  if (found === null) return;
  d.year = found;
  d.date ??= date ? trimText(date[0]) : null;
  d.notes.push(NOTE.firstDateYear);
}

// ---- the screen's fields -----------------------------------------------------------------------

function hasMarker(note: string): boolean {
  const lower = note.toLowerCase();
  return LOW_CONFIDENCE_MARKERS.some((marker) => lower.includes(marker));
}

/** Whether the notes (or a weak OCR read) call for an explicit check of the fields. */
export function isLowConfidence(notes: readonly string[], weakOcr = false): boolean {
  if (weakOcr) return true;
  return hasMarker(notes.join(" "));
}

/** The record as the Documents screen's five working fields. */
export function pastedRecordToFields(record: PastedRecord, ocrNotes?: readonly string[]): PastedRecordFields {
  const parts: string[] = [];
  if (record.source_hint !== "unknown") parts.push(`Pasted from ${record.source_hint}`);
  if (record.birth_date) parts.push(`Birth date seen: ${record.birth_date}`);
  const notes = trimText(record.notes ?? "");
  if (notes !== "") parts.push(notes);
  const ocr = (ocrNotes ?? []).map((note) => trimText(note)).filter((note) => note !== "");
  if (ocr.length > 0) parts.push(`OCR notes: ${ocr.slice(0, 3).join(" · ")}`);
  if (isLowConfidence(record.confidence_notes)) {
    parts.push(`Verify: ${record.confidence_notes.filter(hasMarker).slice(0, 3).join(" · ")}`);
  }
  return {
    name: record.name ?? "",
    town: record.place ?? "",
    year: record.birth_year === null ? "" : String(record.birth_year),
    parents: record.parents ?? "",
    notes: parts.join("; "),
  };
}
