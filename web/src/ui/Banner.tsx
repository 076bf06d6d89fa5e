// The error line and the status line every screen keeps. Each is a live region that stays in the
// page while it is empty (taking no room), so that assistive technology announces a text when it
// arrives; a region put in together with its text often goes unheard. A text that the user's
// action brings is scrolled into view when it is out of it (see actionView). A line can carry an
// engine's whole standard error: it is cut for drawing, and an error of more than a few lines (a
// traceback) is shown by its last line, the whole text one click away.
import { useRef } from "react";
import { forDrawing } from "../lib/text";
import { text as pageText } from "../texts";
import { useLineInView } from "./actionView";

/** An error text of more lines than this is folded to its last line. */
const FOLD_AFTER_LINES = 3;

/** The last line of a text of more than a few lines (blank lines not counted); null for a shorter one. */
function foldedLine(text: string): string | null {
  const lines = text.split("\n").filter((line) => line.trim() !== "");
  return lines.length > FOLD_AFTER_LINES ? (lines.at(-1) ?? "").trim() : null;
}

/** An error text as drawn: cut, and folded to its last line when it has more than a few lines. */
export function ErrorText({ text }: { text: string }) {
  const last = foldedLine(text);
  if (last === null) return forDrawing(text);
  return (
    <>
      <p data-ovix-line-last="">{forDrawing(last)}</p>
      <details className="mt-1">
        <summary className="cursor-pointer underline">{pageText("line.wholeMessage")}</summary>
        <pre className="mt-1 font-mono text-xs whitespace-pre-wrap">{forDrawing(text)}</pre>
      </details>
    </>
  );
}

function Line({ text, kind, live }: { text: string; kind: "error" | "status"; live: "alert" | "status" | "polite" }) {
  const ref = useRef<HTMLDivElement>(null);
  useLineInView(ref, text);
  return (
    <div
      ref={ref}
      className={text !== "" ? `ovix-banner ovix-banner-${kind}` : "ovix-line-empty"}
      role={live === "polite" ? undefined : live}
      // Takes the focus when an action's text here comes into view away from its control (actionView).
      tabIndex={-1}
      aria-live={live === "polite" ? "polite" : undefined}
      data-ovix-line={text !== "" ? kind : undefined}
    >
      {kind === "error" ? <ErrorText text={text} /> : forDrawing(text)}
    </div>
  );
}

export function ErrorLine({ text, alert = true }: { text: string | null | undefined; alert?: boolean }) {
  return <Line text={text ?? ""} kind="error" live={alert ? "alert" : "polite"} />;
}

export function StatusLine({ text }: { text: string | null | undefined }) {
  return <Line text={text ?? ""} kind="status" live="status" />;
}
