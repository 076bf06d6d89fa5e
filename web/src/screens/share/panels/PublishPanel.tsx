// 3. Publish online: the dry-run check, the two publish actions and the site's address.
import { useLocale } from "../../../frame/locale";
import { ActionButton } from "../../../ui/Controls";
import { Marked } from "../../../ui/Marked";
import type { ShareState } from "../useShare";
import { forDrawing } from "../../../lib/text";

export function PublishPanel({ share }: { share: ShareState }) {
  const { t } = useLocale();
  const { controls, address } = share;
  return (
    <section className="ovix-panel flex flex-col gap-2" data-ovix-share="publish">
      <h2 className="ovix-heading text-lg font-semibold">{t("share.publishTitle")}</h2>
      <p className="text-sm opacity-80">
        <Marked text={t("share.publishHint")} />
      </p>
      <div className="flex flex-wrap gap-2">
        <ActionButton
          disabled={!controls.publish}
          busy={share.origin === "check"}
          busyLabel={t("share.checking")}
          onClick={() => void share.checkFirst()}
        >
          {t("share.checkFirst")}
        </ActionButton>
        <ActionButton
          tone="primary"
          disabled={!controls.publish}
          busy={share.origin === "publish"}
          busyLabel={share.action === "publish" ? t("share.publishing") : undefined}
          onClick={() => void share.publish(false)}
        >
          {t("share.publish")}
        </ActionButton>
        {controls.showUngated && (
          <ActionButton
            disabled={!controls.publish}
            busy={share.origin === "ungated"}
            busyLabel={share.action === "publish" ? t("share.publishing") : undefined}
            title={t("share.publishUngatedTip")}
            onClick={() => void share.publish(true)}
          >
            {t("share.publishUngated")}
          </ActionButton>
        )}
      </div>
      {address !== null &&
        (address.live ? (
          <p className="flex flex-wrap items-baseline gap-x-1 text-sm" data-ovix-share="site">
            {t("share.link")}
            <button type="button" className="link link-primary break-all" onClick={() => share.openSite(address.url)}>
              {forDrawing(address.url)}
            </button>
          </p>
        ) : (
          <p className="text-sm break-all" data-ovix-share="site">
            {t("share.willBeAt", { address: forDrawing(address.url) })}
          </p>
        ))}
    </section>
  );
}
