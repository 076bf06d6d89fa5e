// Importing a GEDCOM tree file the user already has.
import { useLocale } from "../../../frame/locale";
import { ActionButton, Panel } from "../../../ui/Controls";

export function TreeFilePanel({ disabled, onImport }: { disabled: boolean; onImport: () => void }) {
  const { t } = useLocale();
  return (
    <Panel heading={t("inbox.treeFileTitle")}>
      <p className="text-sm">{t("inbox.treeFileHint")}</p>
      <div>
        <ActionButton disabled={disabled} onClick={onImport}>
          {t("inbox.importGedcom")}
        </ActionButton>
      </div>
    </Panel>
  );
}
