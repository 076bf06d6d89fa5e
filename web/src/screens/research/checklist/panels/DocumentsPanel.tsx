// The document summary, the save hint and one row per document with its status list.
import { useLocale } from "../../../../frame/locale";
import type { ResultView } from "../model";
import type { CitizenshipChecklistState } from "../useCitizenshipChecklist";

export function DocumentsPanel({ view, checklist }: { view: ResultView; checklist: CitizenshipChecklistState }) {
  const { t } = useLocale();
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
      <ul className="flex flex-col gap-1.5" data-ovix-documents>
        {view.documents.map((d, i) => (
          <li key={`${d.docId}-${i}`} className="flex flex-wrap items-center gap-x-3 gap-y-1" data-ovix-doc={d.docId}>
            <code className="font-mono break-all">{d.docId}</code>
            <select
              className="select select-sm w-52 max-w-full"
              aria-label={d.statusName}
              value={d.status.value}
              disabled={checklist.busy}
              onChange={(e) => void checklist.setDocumentStatus(d.docId, e.target.value)}
            >
              {d.status.choices.map((c) => (
                <option key={c.value} value={c.value}>
                  {c.label}
                </option>
              ))}
            </select>
            <span className="min-w-0">{d.title}</span>
          </li>
        ))}
      </ul>
    </>
  );
}
