// The heading of the Documents screen, its lede, the project picker and where files are kept.
import { ScreenTitle } from "../../../ui/Controls";
import { useLocale } from "../../../frame/locale";
import { ProjectPicker } from "../../../ui/ProjectPicker";

export function HeaderPanel({
  projectId,
  onProjectChange,
  pickerDisabled,
  folderHint,
}: {
  projectId: string;
  onProjectChange: (id: string) => void;
  pickerDisabled: boolean;
  folderHint: string;
}) {
  const { t } = useLocale();
  return (
    <header className="flex flex-col gap-2">
      <ScreenTitle>{t("inbox.title")}</ScreenTitle>
      <p className="text-sm">
        {t("inbox.ledeStart")}
        <strong>{t("inbox.ledeReadScreenshot")}</strong>
        {t("inbox.ledeMiddle")}
        <strong>{t("inbox.ledeNot")}</strong>
        {t("inbox.ledeEnd")}
      </p>
      <ProjectPicker projectId={projectId} onProjectChange={onProjectChange} idPrefix="inbox" disabled={pickerDisabled} />
      <p className="text-xs opacity-70" data-ovix-folder-hint>
        {folderHint}
      </p>
    </header>
  );
}
