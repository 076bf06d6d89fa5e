// 1. Preview on this computer: the audience, build and open, stop, and the built folder.
import { useLocale } from "../../../frame/locale";
import { ActionButton } from "../../../ui/Controls";
import { shareMode } from "../model";
import type { ShareState } from "../useShare";
import { forDrawing } from "../../../lib/text";

export function PreviewPanel({ share }: { share: ShareState }) {
  const { t } = useLocale();
  return (
    <section className="ovix-panel flex flex-col gap-2" data-ovix-share="preview">
      <h2 className="ovix-heading text-lg font-semibold">{t("share.previewTitle")}</h2>
      <div className="flex flex-wrap items-center gap-2">
        <label htmlFor="share-audience" className="text-sm font-semibold">
          {t("share.audience")}
        </label>
        <select
          id="share-audience"
          className="select select-sm w-auto pr-8"
          value={share.mode}
          disabled={share.busy}
          onChange={(e) => share.setMode(shareMode(e.target.value))}
        >
          <option value="family">{t("share.audienceFamily")}</option>
          <option value="public">{t("share.audiencePublic")}</option>
        </select>
      </div>
      <p className="text-sm opacity-80">{t("share.previewHint")}</p>
      <div className="flex flex-wrap gap-2">
        <ActionButton
          tone="primary"
          disabled={!share.controls.build}
          busy={share.origin === "preview"}
          busyLabel={t("share.opening")}
          onClick={() => void share.buildAndOpen()}
        >
          {t("share.buildOpen")}
        </ActionButton>
        <ActionButton
          disabled={!share.controls.stop}
          busy={share.origin === "stop"}
          busyLabel={t("share.stopping")}
          onClick={() => void share.stopPreview()}
        >
          {t("share.stopPreview")}
        </ActionButton>
      </div>
      {share.builtFolder !== null && (
        <code className="font-mono text-sm break-all" data-ovix-share="built">
          {forDrawing(share.builtFolder)}
        </code>
      )}
    </section>
  );
}
