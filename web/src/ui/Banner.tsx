// The error line and the status line every screen keeps. Each is a live region that stays in the
// page while it is empty (taking no room), so that assistive technology announces a text when it
// arrives; a region put in together with its text often goes unheard. A text that the user's
// action brings is scrolled into view when it is out of it (see actionView). A line can carry an
// engine's whole standard error: it is cut for drawing.
import { useRef } from "react";
import { forDrawing } from "../lib/text";
import { useLineInView } from "./actionView";

function Line({ text, kind, live }: { text: string; kind: "error" | "status"; live: "alert" | "status" | "polite" }) {
  const ref = useRef<HTMLDivElement>(null);
  useLineInView(ref, text);
  return (
    <div
      ref={ref}
      className={text !== "" ? `ovix-banner ovix-banner-${kind}` : "ovix-line-empty"}
      role={live === "polite" ? undefined : live}
      aria-live={live === "polite" ? "polite" : undefined}
      data-ovix-line={text !== "" ? kind : undefined}
    >
      {forDrawing(text)}
    </div>
  );
}

export function ErrorLine({ text, alert = true }: { text: string | null | undefined; alert?: boolean }) {
  return <Line text={text ?? ""} kind="error" live={alert ? "alert" : "polite"} />;
}

export function StatusLine({ text }: { text: string | null | undefined }) {
  return <Line text={text ?? ""} kind="status" live="status" />;
}
