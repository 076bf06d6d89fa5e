// The heading of the Home screen and its lede.
import { ScreenTitle } from "../../../ui/Controls";
import { useLocale } from "../../../frame/locale";

export function HeaderPanel() {
  const { t } = useLocale();
  return (
    <header className="flex flex-col gap-1">
      <ScreenTitle>{t("home.title")}</ScreenTitle>
      <p className="opacity-80">{t("home.lede")}</p>
    </header>
  );
}
