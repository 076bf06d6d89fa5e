// The sample-line checklist: every row a candidate that the user still approves, or the error.
import type { FindChecklistRow } from "../../../engine";
import { DRAWN_CHARS, forDrawing, indentedJson } from "../../../lib/text";
import { text } from "../../../texts";
import { Panel } from "../../../ui/Controls";
import { Marked } from "../../../ui/Marked";

function Row({ row }: { row: FindChecklistRow }) {
  return (
    <li className="flex flex-col gap-1 border-t border-base-300 pt-2" data-ovix-checklist-row={row.id}>
      <pre className="whitespace-pre-wrap break-words text-sm">{forDrawing(row.text, DRAWN_CHARS.block)}</pre>
      <span className="text-sm">
        <Marked text={text("research.checklistType")} values={{ label: row.label }} />
      </span>
      <span className="text-sm">
        <Marked text={text("research.checklistAction")} values={{ action: row.action }} />
      </span>
      <span className="text-sm opacity-80">{text("research.checklistCandidate")}</span>
      <details>
        <summary className="cursor-pointer text-sm">{text("research.checklistChecks")}</summary>
        <pre className="whitespace-pre-wrap break-words text-xs">{forDrawing(indentedJson({ checks: row.checks, reasons: row.reasons }) ?? "", DRAWN_CHARS.block)}</pre>
      </details>
    </li>
  );
}

export function FindChecklistPanel({ rows, error }: { rows: FindChecklistRow[] | null; error: string | null }) {
  if (error !== null) {
    return (
      <Panel heading={text("research.checklistErrorTitle")} data-ovix-panel="find-checklist-error">
        <pre className="ovix-banner ovix-banner-error">{error}</pre>
        <p className="text-sm">
          <Marked text={text("research.checklistKitNote")} />
        </p>
      </Panel>
    );
  }
  if (rows === null || rows.length === 0) return null;
  return (
    <Panel heading={text("research.checklistTitle")} data-ovix-panel="find-checklist">
      <p className="text-sm opacity-80">{text("research.checklistHint")}</p>
      <ul className="flex flex-col gap-2">
        {rows.map((row) => (
          <Row key={row.id} row={row} />
        ))}
      </ul>
    </Panel>
  );
}
