// A text of the table with emphasis marks: **words** are drawn bold, `words` in code type. The
// marks keep a sentence whole in the table instead of splitting it around its emphasis.
import { Fragment } from "react";

export interface MarkedSegment {
  kind: "plain" | "bold" | "code";
  text: string;
}

/** The text cut at its marks; an opening mark without its closing one stays plain text. */
export function markedSegments(text: string): MarkedSegment[] {
  const segments: MarkedSegment[] = [];
  const pattern = /\*\*([^*]+)\*\*|`([^`]+)`/g;
  let last = 0;
  for (const match of text.matchAll(pattern)) {
    const at = match.index;
    if (at > last) segments.push({ kind: "plain", text: text.slice(last, at) });
    if (match[1] !== undefined) segments.push({ kind: "bold", text: match[1] });
    else segments.push({ kind: "code", text: match[2] ?? "" });
    last = at + match[0].length;
  }
  if (last < text.length) segments.push({ kind: "plain", text: text.slice(last) });
  return segments;
}

export function Marked({ text }: { text: string }) {
  return (
    <>
      {markedSegments(text).map((segment, i) => {
        if (segment.kind === "bold") return <strong key={i}>{segment.text}</strong>;
        if (segment.kind === "code") return <code key={i} className="font-mono">{segment.text}</code>;
        return <Fragment key={i}>{segment.text}</Fragment>;
      })}
    </>
  );
}
