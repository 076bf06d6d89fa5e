// The heading of the Home screen and its lede.
import { useLocale } from "../../../frame/locale";

export function HeaderPanel() {
  const { t } = useLocale();
  return (
    <header className="flex flex-col gap-1">
      <h2 className="ovix-heading text-2xl font-bold">{t("home.title")}</h2>
      <p className="opacity-80">{t("home.lede")}</p>
    </header>
  );
}
