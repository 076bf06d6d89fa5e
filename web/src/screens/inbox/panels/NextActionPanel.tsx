// The next step the find plan suggests.
import { useLocale } from "../../../frame/locale";
import { DRAWN_CHARS, forDrawing } from "../../../lib/text";
import { ActionButton, Panel } from "../../../ui/Controls";
import type { InboxView } from "../model";

export function NextActionPanel({ next, onOpenFind }: { next: NonNullable<InboxView["nextAction"]>; onOpenFind: () => void }) {
  const { t } = useLocale();
  return (
    <Panel heading={forDrawing(next.title, DRAWN_CHARS.name)} data-ovix-next-action="">
      <p className="text-sm font-semibold">{forDrawing(next.years, DRAWN_CHARS.name)}</p>
      {next.why !== "" && <p className="text-sm">{forDrawing(next.why)}</p>}
      <div>
        <ActionButton tone="primary" disabled={next.openFindDisabled} onClick={onOpenFind}>
          {t("inbox.openFind")}
        </ActionButton>
      </div>
    </Panel>
  );
}
