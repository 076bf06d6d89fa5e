// The page's locale: always "en", the only language of the text table.
import { createContext, useCallback, useContext, useEffect, useMemo, type ReactNode } from "react";
import { saveLocale } from "../engine/pageSettings";
import { translate, type TextValues } from "../texts";

export { translate, type TextValues };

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
