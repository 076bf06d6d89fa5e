// The heading of the Secrets screen and what it promises about the values.
import { useLocale } from "../../../frame/locale";

export function HeaderPanel() {
  const { t } = useLocale();
  return (
    <header className="flex flex-col gap-1">
      <h2 className="ovix-heading text-xl">{t("secrets.title")}</h2>
      <p className="text-sm text-(--ovix-muted)">{t("secrets.lede")}</p>
    </header>
  );
}
