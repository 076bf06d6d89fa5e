// The heading of the Secrets screen and what it promises about the values.
import { ScreenTitle } from "../../../ui/Controls";
import { useLocale } from "../../../frame/locale";

export function HeaderPanel() {
  const { t } = useLocale();
  return (
    <header className="flex flex-col gap-1">
      <ScreenTitle>{t("secrets.title")}</ScreenTitle>
      <p className="text-sm text-(--ovix-muted)">{t("secrets.lede")}</p>
    </header>
  );
}
