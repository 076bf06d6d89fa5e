// A newer kit is published: its version and notes, the install button where the platform allows
// one, and the download link.
import { useLocale } from "../../../frame/locale";
import { ActionButton } from "../../../ui/Controls";
import type { UpdateBannerView } from "../model";
import { ExternalLink } from "./ExternalLink";
import { forDrawing } from "../../../lib/text";

export function UpdateBanner({
  banner,
  checking,
  canInstall,
  onInstall,
}: {
  banner: UpdateBannerView;
  checking: boolean;
  canInstall: boolean;
  onInstall: () => void;
}) {
  const { t } = useLocale();
  return (
    <section className="ovix-banner ovix-banner-status flex flex-col gap-2 whitespace-normal" role="status" data-ovix-update-banner>
      <p className="font-bold">{t("kit.updateAvailable", { version: banner.version })}</p>
      <p className="whitespace-pre-wrap">{forDrawing(banner.notes)}</p>
      <div className="flex flex-wrap items-center gap-3">
        {banner.showInstall && (
          <ActionButton tone="primary" busy={checking} busyLabel={t("kit.updating")} disabled={!canInstall} onClick={onInstall}>
            {t("kit.installUpdate")}
          </ActionButton>
        )}
        {banner.downloadUrl !== null && <ExternalLink href={banner.downloadUrl}>{banner.downloadLabel}</ExternalLink>}
      </div>
    </section>
  );
}
