// "Advanced — updates & support": the version, the update buttons, the support report and the
// custom vault folder. Collapsed at first.
import type { FormEvent } from "react";
import { KIT_VERSION } from "../../../config";
import { useLocale } from "../../../frame/locale";
import { useStartedMark } from "../../../lib/pageStart";
import { ActionButton, Collapsible, TextField } from "../../../ui/Controls";
import type { UpdateView } from "../model";
import { ExternalLink } from "./ExternalLink";
import { CheckForUpdatesButton } from "./UpdateRow";

export function AdvancedPanel({
  update,
  checking,
  busy,
  device,
  support,
  vaultField,
  onVaultField,
  onSaveFolder,
  onCheck,
  onInstall,
  onCopyReport,
}: {
  update: UpdateView;
  checking: boolean;
  busy: boolean;
  /** The device word; null while the page starts (the sentence comes with it). */
  device: string | null;
  support: string;
  vaultField: string;
  onVaultField: (value: string) => void;
  onSaveFolder: () => void;
  onCheck: () => void;
  onInstall: () => void;
  onCopyReport: () => void;
}) {
  const { t } = useLocale();
  const mark = useStartedMark();
  const save = (e: FormEvent) => {
    e.preventDefault();
    if (!busy) onSaveFolder();
  };
  return (
    <Collapsible summary={t("kit.advanced")} data-ovix-panel={mark("advanced")}>
      <p className="text-sm">
        {t("kit.advancedHintBefore")}
        <strong>{t("kit.appVersion", { version: KIT_VERSION })}</strong>
        {update.upToDate && t("kit.upToDate")}
        {device !== null && t("kit.advancedHintAfter", { device })}
      </p>
      <div className="flex flex-wrap items-center gap-3">
        <CheckForUpdatesButton update={update} checking={checking} onCheck={onCheck} />
        {update.showInstall && (
          <ActionButton disabled={!update.canInstall} onClick={onInstall}>
            {t("kit.installUpdate")}
          </ActionButton>
        )}
        {update.downloadUrl !== null && <ExternalLink href={update.downloadUrl}>{t("kit.openDownloadPage")}</ExternalLink>}
      </div>
      <p className="text-sm opacity-80">{t("kit.platformHint")}</p>
      <p className="text-sm opacity-80">{t("kit.supportHint", { support })}</p>
      <div>
        <ActionButton disabled={busy} onClick={onCopyReport} data-ovix-copy-report={mark(true)}>
          {t("kit.copyReport")}
        </ActionButton>
      </div>
      <form className="flex flex-wrap items-center gap-2" onSubmit={save}>
        <TextField
          id="vault-root"
          layout="inline"
          label={t("home.vaultRoot")}
          inputClassName="w-72 max-w-full"
          value={vaultField}
          placeholder={t("home.vaultPlaceholder")}
          onChange={onVaultField}
        />
        <ActionButton type="submit" disabled={busy}>
          {t("home.save")}
        </ActionButton>
      </form>
    </Collapsible>
  );
}
