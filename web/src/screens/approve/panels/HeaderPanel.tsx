// The heading of the Approve screen and its one-line rule.
import { useLocale } from "../../../frame/locale";

export function HeaderPanel() {
  const { t } = useLocale();
  return (
    <header className="flex flex-col gap-1">
      <h2 className="ovix-heading text-xl">{t("approve.title")}</h2>
      <p className="text-sm text-(--ovix-muted)">{t("approve.lede")}</p>
    </header>
  );
}
