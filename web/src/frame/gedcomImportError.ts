// The wording for a refused tree import.
import { engineErrorText } from "../bridge/engineTexts";
import type { EngineResponseError } from "../bridge/types";
import { trimText } from "../lib/text";

const RULES: { tests: RegExp[]; text: string }[] = [
  {
    tests: [
      /invalid gedcom/, /empty gedcom line/, /gedcom line level/, /without parent/, /truncat/, /cut off/,
      /unexpected end/, /parse error/, /failed to parse/, /malformed/, /corrupt/,
    ],
    text: "This tree file looks damaged or cut off. Re-export a fresh .ged — Ovix won’t guess repairs into your tree.",
  },
  {
    tests: [/file is empty/, /zero[-\s]?byte/, /no content/, /\bempty file\b/],
    text: "That file is empty. Export a full GEDCOM (.ged) from your other app, then choose the new file.",
  },
  {
    tests: [
      /not (a )?gedcom/, /doesn'?t look like/, /invalid (file )?type/, /unsupported (format|file)/, /magika/,
      /\.ged\b.*expected/, /expected.*\.ged/,
    ],
    text: "That file doesn’t look like a family tree (.ged). Export GEDCOM again from Ancestry/Gramps/FamilySearch.",
  },
  {
    tests: [/gedcom not found/, /no such file/, /filenotfound/, /enoent/],
    text: "Ovix couldn’t open that file. Pick the .ged again from a folder you can read (Downloads is fine).",
  },
  {
    tests: [/permission/, /access is denied/, /eacces/, /denied \(deny_class/],
    text: "Ovix couldn’t write the tree (permission denied). Check folder access or try a different project — Ovix never silently repairs a bad .ged.",
  },
];

export function gedcomImportError(error: Partial<EngineResponseError> | null | undefined): string {
  const detail = [error?.message, error?.stderr, error?.code]
    .map((part) => (typeof part === "string" ? trimText(part) : ""))
    .filter((part) => part !== "")
    .join("\n");
  if (detail === "") {
    return "Could not import that tree file. Try exporting a fresh .ged from Ancestry, Gramps, or FamilySearch, then import again.";
  }
  const lower = detail.toLowerCase();
  for (const [index, rule] of RULES.entries()) {
    // The empty-file rule also matches a detail that is just the word "empty".
    const extra = index === 1 && /^empty$/.test(trimText(lower));
    if (extra || rule.tests.some((test) => test.test(lower))) return rule.text;
  }
  const text = engineErrorText(error);
  if (/gedcom|truth\.ged|\.ged/i.test(text)) {
    return `Could not import that GEDCOM. Re-export a fresh .ged from your other app and try again — Ovix won’t invent tree repairs.\n\n${text}`;
  }
  return text;
}
