// A revealed value: masked until "Show once", copied only on "Copy (explicit)".
import { useLocale } from "../../../frame/locale";
import { useArrivalInView } from "../../../ui/actionView";
import { ActionButton, Panel } from "../../../ui/Controls";
import { maskSecretValue, shortId } from "../model";
import type { Revealed } from "../useSecrets";
import { forDrawing } from "../../../lib/text";

export function RevealedPanel({
  revealed,
  onToggle,
  onCopy,
  onClear,
}: {
  revealed: Revealed;
  onToggle: () => void;
  onCopy: () => void;
  onClear: () => void;
}) {
  const { t } = useLocale();
  // Below the registry, out of view when it is long: a value the user revealed is brought in.
  const { areaRef, headingRef } = useArrivalInView<HTMLElement, HTMLHeadingElement>(revealed.secretId);
  return (
    <Panel heading={t("secrets.revealedHeading")} ref={areaRef} headingRef={headingRef} data-ovix-secrets-revealed="">
      <p className="[overflow-wrap:anywhere]">
        <code>{shortId(revealed.secretId)}</code>
        {t("secrets.revealedSeparator")}
        <span data-ovix-revealed-value="">
          {revealed.visible ? forDrawing(revealed.value) : maskSecretValue(revealed.value, revealed.last4)}
        </span>
      </p>
      <div className="flex flex-wrap items-center gap-2">
        <ActionButton onClick={onToggle}>{t(revealed.visible ? "secrets.hide" : "secrets.showOnce")}</ActionButton>
        <ActionButton onClick={onCopy}>{t("secrets.copy")}</ActionButton>
        <ActionButton onClick={onClear}>{t("secrets.clear")}</ActionButton>
      </div>
    </Panel>
  );
}
