// The kit's version under the project list, with "Check for updates".
import { useLocale } from "../../../frame/locale";
import { useStartedMark } from "../../../lib/pageStart";
import { ActionButton } from "../../../ui/Controls";
import type { UpdateView } from "../model";

export function CheckForUpdatesButton({ update, checking, onCheck }: { update: UpdateView; checking: boolean; onCheck: () => void }) {
  const { t } = useLocale();
  return (
    <ActionButton tone="link" busy={checking} busyLabel={t("kit.checking")} disabled={!update.canCheck} onClick={onCheck}>
      {t("kit.checkForUpdates")}
    </ActionButton>
  );
}

export function UpdateRow({ update, checking, onCheck }: { update: UpdateView; checking: boolean; onCheck: () => void }) {
  const mark = useStartedMark();
  return (
    <div className="flex flex-wrap items-center gap-x-3" data-ovix-update-row={mark(true)}>
      <CheckForUpdatesButton update={update} checking={checking} onCheck={onCheck} />
      <small className="text-sm opacity-70" data-ovix-kit-line={mark(true)}>
        {update.kitLine}
      </small>
    </div>
  );
}
