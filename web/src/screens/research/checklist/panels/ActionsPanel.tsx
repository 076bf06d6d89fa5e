// The attach-places tick box and the panel's three buttons.
import { useLocale } from "../../../../frame/locale";
import { ActionButton } from "../../../../ui/Controls";
import type { CitizenshipChecklistState } from "../useCitizenshipChecklist";

export function ActionsPanel({ checklist }: { checklist: CitizenshipChecklistState }) {
  const { t } = useLocale();
  const { busy, running } = checklist;
  return (
    <>
      <label className="flex items-center gap-2 text-sm">
        <input
          type="checkbox"
          className="checkbox checkbox-sm"
          name="attachPlaces"
          checked={checklist.attachPlaces}
          disabled={busy}
          onChange={(e) => checklist.setAttachPlaces(e.target.checked)}
        />
        {t("citizenship.attachPlaces")}
      </label>
      <div className="flex flex-wrap gap-2">
        <ActionButton tone="primary" disabled={busy} busy={running === "build"} onClick={() => void checklist.build()}>
          {t("citizenship.build")}
        </ActionButton>
        <ActionButton disabled={busy} busy={running === "load"} onClick={() => void checklist.loadSaved()}>
          {t("citizenship.load")}
        </ActionButton>
        <ActionButton disabled={!checklist.canReveal} onClick={() => void checklist.revealPlaybook()}>
          {t("citizenship.reveal")}
        </ActionButton>
      </div>
    </>
  );
}
