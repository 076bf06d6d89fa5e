// The shapes in which engine output reaches the page: parsed JSON, or the text wrapped as
// {path}, {raw} or {path, raw}. Every reader accepts both and never throws.
import { trimText } from "../lib/text";
import { isObj, str, textOf, tryParse, type Obj } from "./fields";

export function unwrapRaw(data: unknown): unknown {
  if (!isObj(data)) return data;
  const raw = str(data.raw);
  if (raw === undefined) return data;
  const parsed = tryParse(raw);
  return parsed ? parsed.value : data;
}

export function readList(data: unknown): unknown[] {
  if (Array.isArray(data)) return data;
  if (isObj(data)) {
    if (Array.isArray(data.projects)) return data.projects;
    const raw = str(data.raw);
    if (raw !== undefined) {
      const parsed = tryParse(raw);
      if (parsed && Array.isArray(parsed.value)) return parsed.value;
    }
  }
  return [];
}

/** JSON that may follow lines of plain text; undefined when there is none. */
export function parseJsonInText(text: string): unknown {
  const trimmed = trimText(text);
  if (trimmed === "") return undefined;
  const whole = tryParse(trimmed);
  if (whole) return whole.value;
  const earliest = (a: number, b: number) => (a < 0 ? b : b < 0 ? a : Math.min(a, b));
  let start = earliest(trimmed.indexOf("\n["), trimmed.indexOf("\n{"));
  if (start >= 0) start += 1;
  else start = earliest(trimmed.indexOf("["), trimmed.indexOf("{"));
  if (start < 0) return undefined;
  const tail = tryParse(trimmed.slice(start));
  return tail ? tail.value : undefined;
}

export function readEmbeddedJson(data: unknown): unknown {
  const value = unwrapRaw(data);
  if (isObj(value)) {
    const raw = str(value.raw);
    if (raw !== undefined) return parseJsonInText(raw) ?? value;
    return value;
  }
  if (typeof value === "string") return parseJsonInText(value) ?? value;
  return value;
}

/** The embedded JSON object, else `data` when it is an object itself, else nothing. */
export function embeddedObject(data: unknown): Obj | undefined {
  const embedded = readEmbeddedJson(data);
  if (isObj(embedded)) return embedded;
  return isObj(data) ? data : undefined;
}

export function readResultId(data: unknown): string | null {
  if (typeof data === "string") return data;
  if (isObj(data)) return textOf(data, "raw") ?? textOf(data, "path") ?? textOf(data, "secret_id") ?? null;
  return null;
}
