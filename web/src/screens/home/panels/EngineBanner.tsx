// Shown when the engine cannot be used: what to do on this system, the status's details, and
// the two buttons that help ("Check again", "Copy report for support").
import { useLocale } from "../../../frame/locale";
import { ActionButton } from "../../../ui/Controls";
import type { BannerVariant } from "../model";
import { KIT_PAGE, SUPPORT_PAGE, siteLink } from "../site";
import { ExternalLink } from "./ExternalLink";

export function EngineBanner({
  variant,
  details,
  busy,
  onCheckAgain,
  onCopyReport,
}: {
  variant: BannerVariant;
  details: string | null;
  busy: boolean;
  onCheckAgain: () => void;
  onCopyReport: () => void;
}) {
  const { t } = useLocale();
  const support = siteLink(SUPPORT_PAGE);
  const supportStep = (
    <li>
      {t("home.engineSupportStep")} <ExternalLink href={support.href}>{support.shown}</ExternalLink>
      {variant === "windows" && t("home.engineSupportCopyFirst")}
    </li>
  );
  let body;
  if (variant === "windows") {
    const kit = siteLink(`${KIT_PAGE}windows/`);
    body = (
      <>
        <p>{t("home.engineWindows")}</p>
        <ol className="list-decimal pl-6">
          <li>
            {t("home.engineWindowsDownload")} <ExternalLink href={kit.href}>{kit.shown}</ExternalLink>
            {t("home.engineWindowsSmartScreen")}
          </li>
          {supportStep}
        </ol>
      </>
    );
  } else if (variant === "linux") {
    const downloads = siteLink(`${KIT_PAGE}linux/`);
    body = (
      <>
        <p>{t("home.engineLinux")}</p>
        <ol className="list-decimal pl-6">
          <li>
            {t("home.engineLinuxPackage")} <ExternalLink href={support.href}>{t("home.engineSupportLink")}</ExternalLink>
            {t("home.engineLinuxOr")} <ExternalLink href={downloads.href}>{t("home.engineLinuxDownloads")}</ExternalLink>
            {t("home.engineLinuxEnd")}
          </li>
          <li>
            {t("home.engineLinuxWebkit")}
            <code className="whitespace-pre">{t("home.engineLinuxWebkitCommand")}</code>
          </li>
        </ol>
      </>
    );
  } else {
    const kit = siteLink(KIT_PAGE);
    body = (
      <>
        <p>{t("home.engineMac")}</p>
        <ol className="list-decimal pl-6">
          <li>
            {t("home.engineMacDownload")} <ExternalLink href={kit.href}>{kit.shown}</ExternalLink>
            {t("home.engineMacReplace")}
            <code>{t("home.engineMacApp")}</code>
            {t("home.engineMacReopen")}
          </li>
          {supportStep}
        </ol>
      </>
    );
  }
  return (
    <section className="ovix-banner ovix-banner-error flex flex-col gap-2 whitespace-normal" role="alert" data-ovix-engine-banner={variant}>
      <h2 className="font-bold">{t("home.engineTitle")}</h2>
      {body}
      {details !== null && (
        <p className="whitespace-pre-wrap" data-ovix-engine-details>
          {t("home.engineDetails")}
          {details}
        </p>
      )}
      <div className="flex flex-wrap gap-2">
        <ActionButton disabled={busy} onClick={onCheckAgain}>
          {t("home.checkAgain")}
        </ActionButton>
        <ActionButton disabled={busy} onClick={onCopyReport}>
          {t("kit.copyReport")}
        </ActionButton>
      </div>
    </section>
  );
}
