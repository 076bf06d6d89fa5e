// A text of the table drawn with its marks: **bold**, *italic* and `code`. Its {name}
// placeholders are filled with the given values, texts or elements, after the marks are read,
// so a value is never read for marks.
import { Fragment, type ReactNode } from "react";
import { text } from "../../../texts";

const MARK = /(\*\*[^*]+\*\*|\*[^*]+\*|`[^`]+`)/;
const PLACEHOLDER = /\{([^{}]+)\}/;

function fill(part: string, values: Readonly<Record<string, ReactNode>>): ReactNode[] {
  // split() with one group alternates text and placeholder names.
  return part.split(PLACEHOLDER).map((piece, i) =>
    i % 2 === 1 && Object.hasOwn(values, piece) ? <Fragment key={i}>{values[piece]}</Fragment> : i % 2 === 1 ? `{${piece}}` : piece,
  );
}

export function Rich({ k, values = {} }: { k: string; values?: Readonly<Record<string, ReactNode>> }) {
  const parts = text(k).split(MARK);
  return (
    <>
      {parts.map((part, i) => {
        if (i % 2 === 0) return <Fragment key={i}>{fill(part, values)}</Fragment>;
        if (part.startsWith("**")) return <strong key={i}>{fill(part.slice(2, -2), values)}</strong>;
        if (part.startsWith("`")) return <code key={i}>{fill(part.slice(1, -1), values)}</code>;
        return <em key={i}>{fill(part.slice(1, -1), values)}</em>;
      })}
    </>
  );
}
