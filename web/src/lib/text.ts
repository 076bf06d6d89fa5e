// Text helpers shared by the readers, builders and screens.

// Unicode White_Space, the same set the desktop program trims. (String.prototype.trim also
// strips U+FEFF, which is not white space, and keeps U+0085, which is.)
const WHITE_SPACE = new Set<number>([
  0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x20, 0x85, 0xa0, 0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005,
  0x2006, 0x2007, 0x2008, 0x2009, 0x200a, 0x2028, 0x2029, 0x202f, 0x205f, 0x3000,
]);

export function isWhiteSpace(codeUnit: number): boolean {
  return WHITE_SPACE.has(codeUnit);
}

/** Removes Unicode white space at both ends. */
export function trimText(text: string): string {
  let start = 0;
  let end = text.length;
  // Every White_Space character is in the Basic Multilingual Plane, so code units suffice.
  while (start < end && WHITE_SPACE.has(text.charCodeAt(start))) start++;
  while (end > start && WHITE_SPACE.has(text.charCodeAt(end - 1))) end--;
  return text.slice(start, end);
}

export function isBlank(text: string | null | undefined): boolean {
  return text == null || trimText(text) === "";
}

/** Number of characters (code points). */
export function charCount(text: string): number {
  let count = 0;
  for (const _ of text) count++;
  return count;
}

/** Where the first `limit` characters (code points) of the text end, in code units. */
function endOfFirstChars(text: string, limit: number): number {
  let end = 0;
  for (let count = 0; count < limit && end < text.length; count++) {
    const unit = text.charCodeAt(end);
    const next = end + 1 < text.length ? text.charCodeAt(end + 1) : 0;
    end += unit >= 0xd800 && unit <= 0xdbff && next >= 0xdc00 && next <= 0xdfff ? 2 : 1;
  }
  return end;
}

/** The first `limit` characters (code points), never splitting a surrogate pair. */
export function firstChars(text: string, limit: number): string {
  return text.length <= limit ? text : text.slice(0, endOfFirstChars(text, limit));
}

/**
 * The most characters of a text given by the engine (or another program) that the page draws in
 * one place: a name, a label or an id; a line or a paragraph; a block of preformatted text. Such
 * a text can be of any length (a name line of a tree file, an engine's standard error), and a
 * text of millions of characters takes the web view a minute to lay out. Only what is drawn is
 * cut: the records keep the whole value.
 */
export const DRAWN_CHARS = { name: 200, line: 4000, block: 20000 } as const;

/**
 * The text as the page draws it: whole up to `limit` characters (code points), else its first
 * `limit` characters followed by "…". Costs what the first `limit` characters cost, however long
 * the text.
 */
export function forDrawing(text: string, limit: number = DRAWN_CHARS.line): string {
  if (text.length <= limit) return text;
  const end = endOfFirstChars(text, limit);
  return end >= text.length ? text : `${text.slice(0, end)}…`;
}

/** The value written as JSON with two-space indentation, or null when it cannot be written. */
export function indentedJson(value: unknown): string | null {
  try {
    const text = JSON.stringify(value, null, 2);
    return typeof text === "string" ? text : null;
  } catch {
    return null;
  }
}
