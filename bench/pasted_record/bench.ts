// Parse time of the pasted-record parser on large and hostile pastes. Run by hand (see
// bench/README.md); not part of the test run.
import { MAX_PASTE_CHARS, parsePastedRecord } from "../../web/src/lib/pastedRecord";

const KB = 1024;
const SIZES = [20 * KB, 40 * KB, 80 * KB, 160 * KB, 1024 * KB];
const GOAL_MS = 50;

// A person page as a browser copies it: site furniture, the person card, events, family, prose.
const RECORD_PAGE = [
  "FamilySearch",
  "Family Tree    Search    Memories    Get Involved    Activities",
  "Giuseppe Antonio Rossi",
  "Male",
  "12 May 1895 – 3 March 1961 • KW8Q-XYZ",
  "Vitals",
  "Birth",
  "12 May 1895",
  "Sellia, Catanzaro, Calabria, Italy",
  "Christening • 14 May 1895 • Sellia, Catanzaro, Italy",
  "Death",
  "3 March 1961",
  "Brooklyn, Kings, New York, United States",
  "Father: Antonio Rossi",
  "Mother: Maria Teresa Bianchi",
  "Children",
  "Anna Rossi, Vincenzo Rossi, Teresa Rossi",
  "Siblings: Francesco Rossi · Carmela Rossi",
  "Obituary",
  "Giuseppe Rossi, 65, of Brooklyn, died Friday.",
  "Sellia, Catanzaro, Italy",
  "Life Sketch",
  "Giuseppe was born in Sellia, the son of Antonio Rossi and Maria Bianchi. He sailed from " +
    "Naples in 1913, worked as a mason and married Rosa Greco in 1919, researching his roots.",
  "Sources (12)    Print    Share    Edit",
  "https://www.familysearch.org/tree/person/details/KW8Q-XYZ",
  "",
].join("\n");

// What each line-bound pattern finds hardest: runs of its repeated part that never complete.
const HOSTILE_UNITS = [
  "Ab, ", "Aa ", "A", "Sellia Marina, ", "Aa Bb, Cc dd, ", ",", "son of Aa Bb Cc Dd ", "Birth • ",
  "born ", "b.", "1 May ", "May 1, ", " - ", "looking for aa ", "Parents: ", "in Aa ", "\t",
];

// Lines of a long paragraph's length.
const LINE_CHARS = 1990;

function lineOf(unit: string): string {
  return unit.repeat(Math.ceil(LINE_CHARS / unit.length)).slice(0, LINE_CHARS);
}

function repeatTo(unit: string, size: number): string {
  return unit.repeat(Math.ceil(size / unit.length)).slice(0, size);
}

const CASES: Array<[string, (size: number) => string]> = [
  ["record page, repeated", (size) => repeatTo(RECORD_PAGE, size)],
  ['"Ab, " repeated, lines of 1990', (size) => repeatTo(`${lineOf("Ab, ")}\n`, size)],
  ['"Ab, " repeated, one line', (size) => repeatTo("Ab, ", size)],
  ["record page as one long line", (size) => repeatTo(RECORD_PAGE.replaceAll("\n", " "), size)],
  ["hostile lines for every pattern", (size) => repeatTo(`${HOSTILE_UNITS.map(lineOf).join("\n")}\n`, size)],
  [
    "each hostile run as one long line",
    (size) => HOSTILE_UNITS.map((unit) => repeatTo(unit, Math.floor(size / HOSTILE_UNITS.length))).join("\n"),
  ],
];

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)] ?? 0;
}

function timeParse(text: string): number {
  const runs = text.length > 200 * KB ? 7 : 15;
  parsePastedRecord(text); // warm-up, not counted
  const times: number[] = [];
  for (let i = 0; i < runs; i++) {
    const start = performance.now();
    parsePastedRecord(text);
    times.push(performance.now() - start);
  }
  return median(times);
}

const label = (size: number) => (size >= 1024 * KB ? `${size / (1024 * KB)} MB` : `${size / KB} KB`);
console.log(`pasted-record parser, median ms (input cut at ${MAX_PASTE_CHARS} characters)`);
console.log(["case".padEnd(34), ...SIZES.map((s) => label(s).padStart(8))].join(""));
let missed = false;
for (const [name, build] of CASES) {
  const cells: string[] = [];
  for (const size of SIZES) {
    const ms = timeParse(build(size));
    if (size === 160 * KB && ms >= GOAL_MS) missed = true;
    cells.push(ms.toFixed(1).padStart(8));
  }
  console.log(name.padEnd(34) + cells.join(""));
}
console.log(`goal: under ${GOAL_MS} ms at 160 KB, time growing with the size: ${missed ? "MISSED" : "met"}`);
process.exitCode = missed ? 1 : 0;
