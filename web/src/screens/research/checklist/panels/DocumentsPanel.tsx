// The document summary, the save hint and one row per document with its status list. A
// checklist names the documents of one line of descent (a few dozen at most), so the rows stay a
// plain list; they are drawn again only when the documents or the busy flag change.
import { memo, useState } from "react";
import { useLocale } from "../../../../frame/locale";
import { useStableHandlers } from "../../../../lib/stableHandlers";
import type { DocumentRow, ResultView } from "../model";
import type { CitizenshipChecklistState } from "../useCitizenshipChecklist";
import { forDrawing } from "../../../../lib/text";

const DocumentRows = memo(function DocumentRows({
  documents,
  busy,
  onStatus,
}: {
  documents: readonly DocumentRow[];
  busy: boolean;
  onStatus: (docId: string, status: string) => void;
}) {
  // The list whose choice is being saved says so (aria-busy) while the screen is busy: the focus
  // that its disabling takes away then waits to come back to it (ui/focusReturn).
  const [chosen, setChosen] = useState<string | null>(null);
  return (
    <ul className="flex flex-col gap-1.5" data-ovix-documents>
      {documents.map((d, i) => (
        <li key={`${d.docId}-${i}`} className="flex flex-wrap items-center gap-x-3 gap-y-1" data-ovix-doc={d.docId}>
          <code className="font-mono break-all">{forDrawing(d.docId)}</code>
          <select
            className="select select-sm w-52 max-w-full"
            aria-label={d.statusName}
            value={d.status.value}
            disabled={busy}
            aria-busy={(busy && chosen === d.docId) || undefined}
            onChange={(e) => {
              setChosen(d.docId);
              onStatus(d.docId, e.target.value);
            }}
          >
            {d.status.choices.map((c) => (
              <option key={c.value} value={c.value}>
                {c.label}
              </option>
            ))}
          </select>
          <span className="min-w-0">{forDrawing(d.title)}</span>
        </li>
      ))}
    </ul>
  );
});

export function DocumentsPanel({ view, checklist }: { view: ResultView; checklist: CitizenshipChecklistState }) {
  const { t } = useLocale();
  const handlers = useStableHandlers({ onStatus: (docId: string, status: string) => void checklist.setDocumentStatus(docId, status) });
  return (
    <>
      <p data-ovix-doc-summary>
        <strong>{t("citizenship.summaryHeading")}</strong>
        {view.summary}
      </p>
      <p className="text-(color:--ovix-muted)">
        {t("citizenship.saveHintStart")}
        <code>{t("citizenship.saveHintPlan")}</code>
        {t("citizenship.saveHintMiddle")}
        <code>{t("citizenship.saveHintMd")}</code>
        {t("citizenship.saveHintEnd")}
      </p>
      <DocumentRows documents={view.documents} busy={checklist.busy} onStatus={handlers.onStatus} />
    </>
  );
}
