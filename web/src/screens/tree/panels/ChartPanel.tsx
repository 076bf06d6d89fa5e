// The private chart: the audience, build and open, open again, stop, show the folder.
import { useId } from "react";
import { useLocale } from "../../../frame/locale";
import { ActionButton, Panel } from "../../../ui/Controls";
import { DisabledReason, describedBy } from "../../../ui/DisabledReason";
import { treeMode } from "../model";
import type { TreeState } from "../useTree";
import { forDrawing } from "../../../lib/text";

export function ChartPanel({ tree }: { tree: TreeState }) {
  const { t } = useLocale();
  const { view } = tree;
  const reasonId = useId();
  return (
    <Panel heading={t("tree.chartTitle")} data-ovix-tree="chart">
      <div className="flex flex-wrap items-center gap-2">
        <label htmlFor="tree-audience" className="text-sm font-semibold">
          {t("tree.audience")}
        </label>
        <select
          id="tree-audience"
          className="select select-sm w-auto pr-8"
          value={tree.mode}
          disabled={tree.busy}
          onChange={(e) => tree.setMode(treeMode(e.target.value))}
        >
          <option value="family">{t("tree.audienceFamily")}</option>
          <option value="public">{t("tree.audiencePublic")}</option>
        </select>
      </div>
      <p className="text-sm opacity-80">{t("tree.chartHint")}</p>
      <div className="flex flex-wrap gap-2">
        <ActionButton
          tone="primary"
          disabled={view.buildDisabled}
          title={view.buildTitle}
          aria-describedby={describedBy(reasonId, view.buildTitle)}
          busy={tree.busy}
          busyLabel={t("tree.opening")}
          onClick={() => void tree.buildAndOpen()}
        >
          {t("tree.buildOpen")}
        </ActionButton>
        <ActionButton disabled={!view.folderActions} onClick={() => void tree.openAgain()}>
          {t("tree.openAgain")}
        </ActionButton>
        <ActionButton disabled={!view.folderActions} onClick={() => void tree.stopPreview()}>
          {t("tree.stopPreview")}
        </ActionButton>
        <ActionButton disabled={!view.folderActions} onClick={() => void tree.showFolder()}>
          {t("tree.showFolder")}
        </ActionButton>
      </div>
      <DisabledReason id={reasonId} reason={view.buildTitle} />
      {tree.builtFolder !== null && (
        <code className="font-mono text-sm break-all" data-ovix-tree="built">
          {forDrawing(tree.builtFolder)}
        </code>
      )}
      {tree.opened !== null && (
        <p className="text-sm break-all" data-ovix-tree="opened">
          {t("tree.opened")}
          <code className="font-mono">{forDrawing(tree.opened)}</code>
        </p>
      )}
    </Panel>
  );
}
