// The heading of the Tree screen, its project and where the files are kept.
import { ScreenTitle } from "../../../ui/Controls";
import { useLocale } from "../../../frame/locale";
import { deviceWord } from "../../../lib/device";
import { readSettings } from "../../../engine/pageSettings";
import { ProjectPicker } from "../../../ui/ProjectPicker";
import type { TreeState } from "../useTree";

export function HeaderPanel({ tree }: { tree: TreeState }) {
  const { t } = useLocale();
  const vaultRoot = readSettings().vaultRoot;
  return (
    <header className="flex flex-col gap-2">
      <ScreenTitle>{t("tree.title")}</ScreenTitle>
      <p className="text-sm opacity-80">{t("tree.lede")}</p>
      <ProjectPicker projectId={tree.projectId} onProjectChange={tree.setProject} idPrefix="tree" disabled={tree.busy} />
      <p className="text-sm opacity-80" data-ovix-tree="folder">
        {t("tree.filesSavedIn")}
        {vaultRoot !== "" ? <code className="font-mono break-all">{vaultRoot}</code> : t("tree.defaultVault", { device: deviceWord() })}
      </p>
    </header>
  );
}
