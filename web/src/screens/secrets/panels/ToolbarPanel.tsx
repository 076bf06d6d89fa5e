// The screen's own project list and its two refresh buttons.
import { useId } from "react";
import { useLocale } from "../../../frame/locale";
import { ActionButton } from "../../../ui/Controls";
import type { ReadState } from "../useSecrets";

/** What the empty list says: the listing runs, failed, or found nothing. */
const EMPTY_LIST: Record<ReadState, string> = {
  reading: "secrets.projectsReading",
  failed: "secrets.projectsUnread",
  read: "secrets.noProjects",
};

export function ToolbarPanel({
  options,
  read,
  selected,
  busy,
  onSelect,
  onRefreshProjects,
  onRefreshRegistry,
}: {
  options: string[];
  read: ReadState;
  selected: string;
  busy: boolean;
  onSelect: (id: string) => void;
  onRefreshProjects: () => void;
  onRefreshRegistry: () => void;
}) {
  const { t } = useLocale();
  const listId = useId();
  return (
    <div className="flex flex-wrap items-center gap-2">
      <label htmlFor={listId} className="text-sm font-semibold">
        {t("secrets.project")}
      </label>
      <select
        id={listId}
        className="select select-sm w-auto max-w-full min-w-40 font-mono"
        value={options.length === 0 ? "" : selected}
        disabled={busy || options.length === 0}
        onChange={(e) => onSelect(e.target.value)}
        data-ovix-secrets-project=""
      >
        {options.length === 0 ? (
          <option value="">{t(EMPTY_LIST[read])}</option>
        ) : (
          options.map((id) => (
            <option key={id} value={id}>
              {id}
            </option>
          ))
        )}
      </select>
      <ActionButton disabled={busy} onClick={onRefreshProjects}>
        {t("secrets.refreshProjects")}
      </ActionButton>
      <ActionButton busy={busy} disabled={busy || selected === ""} onClick={onRefreshRegistry}>
        {t("secrets.refreshRegistry")}
      </ActionButton>
    </div>
  );
}
