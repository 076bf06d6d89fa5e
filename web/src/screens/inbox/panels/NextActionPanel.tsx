// The next step the find plan suggests.
import { useLocale } from "../../../frame/locale";
import { ActionButton, Panel } from "../../../ui/Controls";
import type { InboxView } from "../model";

export function NextActionPanel({ next, onOpenFind }: { next: NonNullable<InboxView["nextAction"]>; onOpenFind: () => void }) {
  const { t } = useLocale();
  return (
    <Panel heading={next.title} data-ovix-next-action="">
      <p className="text-sm font-semibold">{next.years}</p>
      {next.why !== "" && <p className="text-sm">{next.why}</p>}
      <div>
        <ActionButton tone="primary" disabled={next.openFindDisabled} onClick={onOpenFind}>
          {t("inbox.openFind")}
        </ActionButton>
      </div>
    </Panel>
  );
}
