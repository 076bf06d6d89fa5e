// The page's three preferences in local storage. Storage that is unavailable counts as empty.
import { trimText } from "../lib/text";
import type { OvixRequest } from "../bridge/types";

export const VAULT_ROOT_KEY = "ovix.vaultRoot";
export const SELECTED_PROJECT_KEY = "ovix.selectedProjectId";
export const LOCALE_KEY = "ovix.locale";

function read(key: string): string | null {
  try {
    return window.localStorage.getItem(key);
  } catch {
    return null;
  }
}

function write(key: string, value: string | null): void {
  try {
    if (value === null) window.localStorage.removeItem(key);
    else window.localStorage.setItem(key, value);
  } catch {
    // Nowhere to keep it: the preference lasts only as long as the page's own state.
  }
}

export interface PageSettings {
  vaultRoot: string;
  selectedProjectId: string;
  locale: "en";
}

export function readSettings(): PageSettings {
  const locale = read(LOCALE_KEY);
  if (locale !== null && locale !== "" && locale !== "en") write(LOCALE_KEY, "en");
  return {
    vaultRoot: trimText(read(VAULT_ROOT_KEY) ?? ""),
    selectedProjectId: trimText(read(SELECTED_PROJECT_KEY) ?? ""),
    locale: "en",
  };
}

function saveTrimmed(key: string, text: string): void {
  const value = trimText(text);
  write(key, value === "" ? null : value);
}

export function saveVaultRoot(text: string): void {
  saveTrimmed(VAULT_ROOT_KEY, text);
}

export function saveSelectedProject(text: string): void {
  saveTrimmed(SELECTED_PROJECT_KEY, text);
}

export function saveLocale(text: string): void {
  write(LOCALE_KEY, text);
}

/** The request with the user's custom vault folder added, read afresh from storage. */
export function withVaultRoot(request: OvixRequest): OvixRequest {
  const folder = trimText(read(VAULT_ROOT_KEY) ?? "");
  return folder === "" ? request : { ...request, vaultRoot: folder };
}
