// Field access shared by the readers: a field counts only when it has the expected JSON type.
// Internal to the readers; screens use the readers themselves.
import { trimText } from "../lib/text";

export type Obj = Record<string, unknown>;

export function isObj(value: unknown): value is Obj {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

export function str(value: unknown): string | undefined {
  return typeof value === "string" ? value : undefined;
}

/** The first of the keys whose value is a text. */
export function textOf(o: Obj, ...keys: string[]): string | undefined {
  for (const key of keys) {
    const value = o[key];
    if (typeof value === "string") return value;
  }
  return undefined;
}

export function textOrEmpty(o: Obj, ...keys: string[]): string {
  return textOf(o, ...keys) ?? "";
}

export function textOrNull(o: Obj, ...keys: string[]): string | null {
  return textOf(o, ...keys) ?? null;
}

export function nonEmptyText(o: Obj, ...keys: string[]): string | undefined {
  const value = textOf(o, ...keys);
  return value ? value : undefined;
}

export function isTrue(o: Obj, ...keys: string[]): boolean {
  return keys.some((key) => o[key] === true);
}

/** The value of the first key that is present at all (not null or missing). */
export function firstPresent(o: Obj, ...keys: string[]): unknown {
  for (const key of keys) {
    if (o[key] !== undefined && o[key] !== null) return o[key];
  }
  return undefined;
}

export function textList(value: unknown): string[] {
  return Array.isArray(value) ? value.filter((v): v is string => typeof v === "string") : [];
}

export function nonBlankTextList(value: unknown): string[] {
  return textList(value).filter((v) => trimText(v) !== "");
}

export function objects(value: unknown): Obj[] {
  return Array.isArray(value) ? value.filter(isObj) : [];
}

export function objOrEmpty(value: unknown): Obj {
  return isObj(value) ? value : {};
}

export function tryParse(text: string): { value: unknown } | undefined {
  try {
    return { value: JSON.parse(text) as unknown };
  } catch {
    return undefined;
  }
}

export function firstLine(text: string): string {
  const end = text.indexOf("\n");
  return end < 0 ? text : text.slice(0, end);
}

export function textOrNullIfPresent(o: Obj, key: string): { value: string | null } | undefined {
  const value = o[key];
  if (typeof value === "string" || value === null) return { value };
  return undefined;
}

export function rawTextOf(data: unknown): string | null {
  if (isObj(data) && typeof data.raw === "string") return data.raw;
  return typeof data === "string" ? data : null;
}
