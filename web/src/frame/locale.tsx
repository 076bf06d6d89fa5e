// The page's texts. English is the only language; the locale is always "en".
import { createContext, useCallback, useContext, useEffect, useMemo, type ReactNode } from "react";
import { saveLocale } from "../requests/pageSettings";

export const englishTexts: Record<string, string> = {
  "nav.home": "Home",
  "nav.inbox": "Documents",
  "nav.research": "Find",
  "nav.approve": "Approve",
  "nav.tree": "Tree",
  "nav.share": "Share",
  "nav.secrets": "Secrets",
  "nav.more": "More",
  "nav.shareMenu": "Share (family site)",
  "nav.secretsMenu": "Secrets (SSN vault)",
  "nav.moreHint": "Approve, Tree, Share, and Secrets show here until your tree has people.",
  "nav.mainAria": "Main",
  "nav.selectProjectFirst": "Create or select a project first",
  "nav.selectedProject": "Selected project",
  "brand.tagline": "you browse · we organize",
};

const tables: Record<string, Record<string, string>> = { en: englishTexts };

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

export interface LocaleValue {
  locale: "en";
  setLocale: (locale: string) => void;
  t: (key: string, values?: TextValues) => string;
}

const LocaleContext = createContext<LocaleValue | null>(null);

function applyEnglish(): void {
  saveLocale("en");
  document.documentElement.lang = "en";
}

export function LocaleProvider({ children }: { children: ReactNode }) {
  useEffect(applyEnglish, []);
  const setLocale = useCallback((_locale: string) => applyEnglish(), []);
  const value = useMemo<LocaleValue>(
    () => ({ locale: "en", setLocale, t: (key, values) => translate("en", key, values) }),
    [setLocale],
  );
  return <LocaleContext.Provider value={value}>{children}</LocaleContext.Provider>;
}

export function useLocale(): LocaleValue {
  const value = useContext(LocaleContext);
  if (!value) throw new Error("useLocale must be used within LocaleProvider");
  return value;
}
