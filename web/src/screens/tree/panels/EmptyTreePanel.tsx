// Shown when the project's tree has nobody on it yet: the two ways to start.
import { useLocale } from "../../../frame/locale";
import { Panel } from "../../../ui/Controls";
import { Marked } from "../../../ui/Marked";

export function EmptyTreePanel() {
  const { t } = useLocale();
  return (
    <Panel heading={t("tree.emptyTitle")} data-ovix-tree="empty">
      <p className="text-sm">{t("tree.emptyIntro")}</p>
      <ul className="list-disc pl-5 text-sm">
        <li>
          <Marked text={t("tree.emptyImport")} />
        </li>
        <li>
          <Marked text={t("tree.emptyScratch")} />
        </li>
      </ul>
    </Panel>
  );
}
