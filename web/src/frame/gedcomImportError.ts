// The wording for a refused tree import.
import { engineErrorText } from "../bridge/engineTexts";
import type { EngineResponseError } from "../bridge/types";
import { trimText } from "../lib/text";
import { text } from "../texts";

const RULES: { tests: RegExp[]; textKey: string }[] = [
  {
    tests: [
      /invalid gedcom/, /empty gedcom line/, /gedcom line level/, /without parent/, /truncat/, /cut off/,
      /unexpected end/, /parse error/, /failed to parse/, /malformed/, /corrupt/,
    ],
    textKey: "gedcom.damaged",
  },
  {
    tests: [/file is empty/, /zero[-\s]?byte/, /no content/, /\bempty file\b/],
    textKey: "gedcom.emptyFile",
  },
  {
    tests: [
      /not (a )?gedcom/, /doesn'?t look like/, /invalid (file )?type/, /unsupported (format|file)/, /magika/,
      /\.ged\b.*expected/, /expected.*\.ged/,
    ],
    textKey: "gedcom.notATree",
  },
  {
    tests: [/gedcom not found/, /no such file/, /filenotfound/, /enoent/],
    textKey: "gedcom.cannotOpen",
  },
  {
    tests: [/permission/, /access is denied/, /eacces/, /denied \(deny_class/],
    textKey: "gedcom.permission",
  },
];

export function gedcomImportError(error: Partial<EngineResponseError> | null | undefined): string {
  const detail = [error?.message, error?.stderr, error?.code]
    .map((part) => (typeof part === "string" ? trimText(part) : ""))
    .filter((part) => part !== "")
    .join("\n");
  if (detail === "") {
    return text("gedcom.noDetail");
  }
  const lower = detail.toLowerCase();
  for (const [index, rule] of RULES.entries()) {
    // The empty-file rule also matches a detail that is just the word "empty".
    const extra = index === 1 && /^empty$/.test(trimText(lower));
    if (extra || rule.tests.some((test) => test.test(lower))) return text(rule.textKey);
  }
  const detailText = engineErrorText(error);
  if (/gedcom|truth\.ged|\.ged/i.test(detailText)) return text("gedcom.engineText", { detail: detailText });
  return detailText;
}
