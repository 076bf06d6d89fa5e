// "Check what you opened": the link last opened from Find with "Open & check".
import { useLocale } from "../../../frame/locale";
import { ActionButton, Panel } from "../../../ui/Controls";
import type { InboxView } from "../model";

export function AssistivePanel({
  assistive,
  onReadScreenshot,
  onPaste,
  onDismiss,
}: {
  assistive: NonNullable<InboxView["assistive"]>;
  onReadScreenshot: () => void;
  onPaste: () => void;
  onDismiss: () => void;
}) {
  const { t } = useLocale();
  return (
    <Panel heading={t("inbox.assistiveTitle")} data-ovix-assistive="">
      <p className="text-sm">
        {t("inbox.assistiveStart")}
        <strong>{assistive.label}</strong>
        {t("inbox.assistiveEnd")}
      </p>
      <p className="text-sm break-all opacity-80">{assistive.url}</p>
      {assistive.noOcrHint && <p className="text-sm">{t("inbox.assistiveNoOcr")}</p>}
      <div className="flex flex-wrap gap-2">
        {assistive.button === "ocr" ? (
          <ActionButton tone="primary" disabled={assistive.buttonDisabled} onClick={onReadScreenshot}>
            {t("inbox.assistiveReadScreenshot")}
          </ActionButton>
        ) : (
          <ActionButton tone="primary" onClick={onPaste}>
            {t("inbox.assistivePaste")}
          </ActionButton>
        )}
        <ActionButton onClick={onDismiss}>{t("inbox.dismiss")}</ActionButton>
      </div>
    </Panel>
  );
}
