// Without a project: one button that creates (or opens) the my-family project.
import { useLocale } from "../../../frame/locale";
import { ActionButton, Panel } from "../../../ui/Controls";

export function StartHerePanel({ busy, enabled, onStart }: { busy: boolean; enabled: boolean; onStart: () => void }) {
  const { t } = useLocale();
  return (
    <Panel heading={t("home.startHere")} data-ovix-panel="start-here">
      <p className="text-sm opacity-80">{t("home.startHereDetail")}</p>
      <div>
        <ActionButton tone="primary" busy={busy} busyLabel={t("home.creating")} disabled={!enabled} onClick={onStart}>
          {t("home.startMyFamily")}
        </ActionButton>
      </div>
    </Panel>
  );
}
