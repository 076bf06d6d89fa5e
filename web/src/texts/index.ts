// The page's text table. Every area keeps its texts in a file of its own; this index joins them
// into the one English table that the frame's locale serves. English is the only language.
import { approveTexts } from "./approve";
import { citizenshipTexts } from "./citizenship";
import { engineTexts } from "./engine";
import { frameTexts } from "./frame";
import { homeTexts } from "./home";
import { inboxTexts } from "./inbox";
import { kitTexts } from "./kit";
import { researchTexts } from "./research";
import { secretsTexts } from "./secrets";
import { shareTexts } from "./share";
import { treeTexts } from "./tree";
import { workflowTexts } from "./workflow";

/** Each area's table, by area name; a key belongs to exactly one area. */
export const textAreas: Readonly<Record<string, Readonly<Record<string, string>>>> = {
  frame: frameTexts,
  home: homeTexts,
  inbox: inboxTexts,
  approve: approveTexts,
  tree: treeTexts,
  research: researchTexts,
  citizenship: citizenshipTexts,
  share: shareTexts,
  secrets: secretsTexts,
  kit: kitTexts,
  workflow: workflowTexts,
  engine: engineTexts,
};

export const englishTexts: Readonly<Record<string, string>> = Object.assign({}, ...Object.values(textAreas));

const tables: Record<string, Readonly<Record<string, string>>> = { en: englishTexts };

export type TextValues = Record<string, string | number>;

/** The text of a key (locale, then English, then the key itself) with its placeholders filled. */
export function translate(locale: string, key: string, values?: TextValues): string {
  const text = tables[locale]?.[key] ?? englishTexts[key] ?? key;
  if (!values) return text;
  // One pass over the table's text, so an inserted value that holds braces stays as it is.
  return text.replace(/\{([^{}]+)\}/g, (placeholder, name: string) =>
    Object.hasOwn(values, name) ? String(values[name]) : placeholder,
  );
}

/** The English text of a key, for code outside React components. */
export function text(key: string, values?: TextValues): string {
  return translate("en", key, values);
}
