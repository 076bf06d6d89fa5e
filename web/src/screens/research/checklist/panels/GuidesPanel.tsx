// The foreign ius soli title guides, collapsed.
import { useLocale } from "../../../../frame/locale";
import { Collapsible } from "../../../../ui/Controls";
import type { GuideView } from "../model";
import { forDrawing } from "../../../../lib/text";

export function GuidesPanel({ guides }: { guides: readonly GuideView[] }) {
  const { t } = useLocale();
  return (
    <Collapsible summary={t("citizenship.guides")} data-ovix-guides="">
      <p className="text-(color:--ovix-muted)">{t("citizenship.guidesHint")}</p>
      {guides.map((g, i) => (
        <div key={i} className="flex flex-col gap-0.5">
          <strong>{forDrawing(g.heading)}</strong>
          {g.primaryProof !== "" && <span>{forDrawing(g.primaryProof)}</span>}
          {g.tip !== null && <span>{forDrawing(g.tip)}</span>}
          {g.gate !== null && <span>{forDrawing(g.gate)}</span>}
        </div>
      ))}
    </Collapsible>
  );
}
