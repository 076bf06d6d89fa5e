// The heading of the Approve screen and its one-line rule.
import { ScreenTitle } from "../../../ui/Controls";
import { useLocale } from "../../../frame/locale";

export function HeaderPanel() {
  const { t } = useLocale();
  return (
    <header className="flex flex-col gap-1">
      <ScreenTitle>{t("approve.title")}</ScreenTitle>
      <p className="text-sm text-(--ovix-muted)">{t("approve.lede")}</p>
    </header>
  );
}
