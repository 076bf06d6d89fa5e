// "Already have a tree file?": import a GEDCOM into the selected (or named) project.
import { useLocale } from "../../../frame/locale";
import { useStartedMark } from "../../../lib/pageStart";
import { ActionButton, Panel } from "../../../ui/Controls";

export function ImportPanel({
  busy,
  canImport,
  hasProject,
  onImport,
  onOpenInbox,
}: {
  busy: boolean;
  canImport: boolean;
  hasProject: boolean;
  onImport: () => void;
  onOpenInbox: () => void;
}) {
  const { t } = useLocale();
  const mark = useStartedMark();
  return (
    <Panel heading={t("home.alreadyHaveTree")} data-ovix-panel={mark("import")}>
      <p className="text-sm opacity-80">{t("home.importGedcomHint")}</p>
      <div className="flex flex-wrap gap-2">
        <ActionButton busy={busy} disabled={!canImport} onClick={onImport}>
          {t("home.importGedcom")}
        </ActionButton>
        {hasProject && (
          <ActionButton disabled={busy} onClick={onOpenInbox}>
            {t("home.openInbox")}
          </ActionButton>
        )}
      </div>
    </Panel>
  );
}
