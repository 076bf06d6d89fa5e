// The heading of the Share screen and what the user needs before publishing.
import { ScreenTitle } from "../../../ui/Controls";
import { PRODUCT_WEB_ORIGIN } from "../../../config";
import { useLocale } from "../../../frame/locale";
import { Marked } from "../../../ui/Marked";

const GUIDE_LABEL = `${PRODUCT_WEB_ORIGIN}/guides/family-site`;
const GUIDE_ADDRESS = `${GUIDE_LABEL}/`;

const NEEDS = ["share.needAccount", "share.needSiteName", "share.needToken", "share.needEmails", "share.needPreview", "share.needOrder"];

export function HeaderPanel() {
  const { t } = useLocale();
  return (
    <>
      <header className="flex flex-col gap-1">
        <ScreenTitle>{t("share.title")}</ScreenTitle>
        <p className="text-sm opacity-80">{t("share.lede")}</p>
      </header>
      <section className="ovix-panel flex flex-col gap-2" data-ovix-share="needs">
        <h2 className="ovix-heading text-lg font-semibold">{t("share.needTitle")}</h2>
        <ul className="list-disc pl-5 text-sm">
          {NEEDS.map((key) => (
            <li key={key}>
              <Marked text={t(key)} />
            </li>
          ))}
        </ul>
        <p className="flex flex-wrap items-baseline gap-x-1 text-sm">
          {t("share.walkthrough")}
          {/* A new browsing context: the window shell opens it in the system browser. */}
          <a className="link link-primary break-all" href={GUIDE_ADDRESS} target="_blank" rel="noreferrer">
            {GUIDE_LABEL}
          </a>
          {t("share.opensInBrowser")}
        </p>
      </section>
    </>
  );
}
