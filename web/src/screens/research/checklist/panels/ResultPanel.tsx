// The checklist answer: the pathway, venue and authentication, the disclaimer, the red and soft
// flags, then the guides, the documents and the stages.
import { useLocale } from "../../../../frame/locale";
import { useArrivalInView } from "../../../../ui/actionView";
import type { ResultView } from "../model";
import type { CitizenshipChecklistState } from "../useCitizenshipChecklist";
import { DocumentsPanel } from "./DocumentsPanel";
import { GuidesPanel } from "./GuidesPanel";
import { forDrawing } from "../../../../lib/text";

export function ResultPanel({ view, checklist }: { view: ResultView; checklist: CitizenshipChecklistState }) {
  const { t } = useLocale();
  // Drawn below the panel's buttons: a new result is brought into view, and its pathway line takes
  // the focus when the button that asked for it leaves the view.
  const { areaRef, headingRef } = useArrivalInView<HTMLDivElement, HTMLParagraphElement>(checklist.asked, "whenControlLeaves");
  return (
    <div ref={areaRef} className="flex flex-col gap-2 border-t border-(--ovix-line) pt-3 text-sm" data-ovix-checklist-result>
      <p>{t("citizenship.tracks")}</p>
      <p ref={headingRef} tabIndex={-1} className="ovix-focus-target" data-ovix-pathway>
        <strong>{forDrawing(view.pathwayId)}</strong>
        {view.pathwayTitle}
      </p>
      {view.venue !== null && <p>{forDrawing(view.venue)}</p>}
      {view.auth !== null && (
        <div data-ovix-auth>
          <p>{forDrawing(view.auth.line)}</p>
          {view.auth.instrument !== null && <p>{forDrawing(view.auth.instrument)}</p>}
          {view.auth.overlayNote !== null && <p>{forDrawing(view.auth.overlayNote)}</p>}
        </div>
      )}
      {view.disclaimer !== null && <p className="text-(color:--ovix-muted)">{forDrawing(view.disclaimer)}</p>}
      {view.adminHalt && <p className="font-semibold text-error">{t("citizenship.adminHalt")}</p>}
      {view.redFlags.length > 0 && (
        <ul className="flex flex-col gap-1" data-ovix-red-flags>
          {view.redFlags.map((f, i) => (
            <li key={`${f.code}-${i}`}>
              <strong>{forDrawing(f.code)}</strong>
              {f.rest}
            </li>
          ))}
        </ul>
      )}
      {view.softFlags.length > 0 && (
        <ul className="flex flex-col gap-1" data-ovix-soft-flags>
          {view.softFlags.map((f, i) => (
            <li key={`${f.code}-${i}`}>
              <strong>{forDrawing(f.code)}</strong>
              {f.title}
              <span className="text-(color:--ovix-muted)">{forDrawing(f.posture)}</span>
            </li>
          ))}
        </ul>
      )}
      {view.guides !== null && <GuidesPanel guides={view.guides} />}
      <DocumentsPanel view={view} checklist={checklist} />
      {view.stages.length > 0 && (
        <ol className="flex flex-col gap-1" data-ovix-stages>
          {view.stages.map((s, i) => (
            <li key={i}>
              <strong>{forDrawing(s.heading)}</strong>
              {s.doneWhen}
            </li>
          ))}
        </ol>
      )}
    </div>
  );
}
