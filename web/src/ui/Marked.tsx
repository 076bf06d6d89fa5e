// A text of the table with emphasis marks: **words** are drawn bold, *words* in italics and
// `words` in code type. The marks keep a sentence whole in the table instead of splitting it
// around its emphasis. Its {name} placeholders are filled with the given values (texts or
// elements) after the marks are read, so a value is never read for marks. A text value is drawn
// cut to a line's length (forDrawing): values are often the engine's.
import { Fragment, type ReactNode } from "react";
import { forDrawing } from "../lib/text";

export interface MarkedSegment {
  kind: "plain" | "bold" | "italic" | "code";
  text: string;
}

/** The text cut at its marks; an opening mark without its closing one stays plain text. */
export function markedSegments(text: string): MarkedSegment[] {
  const segments: MarkedSegment[] = [];
  const pattern = /\*\*([^*]+)\*\*|\*([^*]+)\*|`([^`]+)`/g;
  let last = 0;
  for (const match of text.matchAll(pattern)) {
    const at = match.index;
    if (at > last) segments.push({ kind: "plain", text: text.slice(last, at) });
    if (match[1] !== undefined) segments.push({ kind: "bold", text: match[1] });
    else if (match[2] !== undefined) segments.push({ kind: "italic", text: match[2] });
    else segments.push({ kind: "code", text: match[3] ?? "" });
    last = at + match[0].length;
  }
  if (last < text.length) segments.push({ kind: "plain", text: text.slice(last) });
  return segments;
}

const PLACEHOLDER = /\{([^{}]+)\}/;

const drawn = (value: ReactNode) => (typeof value === "string" ? forDrawing(value) : value);

function fill(part: string, values: Readonly<Record<string, ReactNode>>): ReactNode[] {
  // split() with one group alternates text and placeholder names; an unknown name stays as written.
  return part
    .split(PLACEHOLDER)
    .map((piece, i) =>
      i % 2 === 0 ? piece : Object.hasOwn(values, piece) ? <Fragment key={i}>{drawn(values[piece])}</Fragment> : `{${piece}}`,
    );
}

export function Marked({ text, values = {} }: { text: string; values?: Readonly<Record<string, ReactNode>> }) {
  return (
    <>
      {markedSegments(text).map((segment, i) => {
        const content = fill(segment.text, values);
        if (segment.kind === "bold") return <strong key={i}>{content}</strong>;
        if (segment.kind === "italic") return <em key={i}>{content}</em>;
        if (segment.kind === "code") return <code key={i} className="font-mono">{content}</code>;
        return <Fragment key={i}>{content}</Fragment>;
      })}
    </>
  );
}
