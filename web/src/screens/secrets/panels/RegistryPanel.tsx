// The registry: who, which kind, the last four characters and the id of every stored secret
// (nothing secret), each with its "Reveal…". A tree's registry can hold a secret for each of
// many people: only the rows in view are drawn.
import { useLocale } from "../../../frame/locale";
import type { SecretEntry } from "../../../bridge/readers";
import { ActionButton, Panel } from "../../../ui/Controls";
import { WindowedTable, type WindowedColumn } from "../../../ui/Windowed";
import { shortId } from "../model";

/** About the height of a row, in px. */
const ROW_HEIGHT = 46;
const keyOf = (entry: SecretEntry) => entry.secret_id;
const rowData = (entry: SecretEntry) => ({ "data-ovix-secret": entry.secret_id });

export function RegistryPanel({ entries, busy, onReveal }: { entries: SecretEntry[]; busy: boolean; onReveal: (entry: SecretEntry) => void }) {
  const { t } = useLocale();
  const columns: WindowedColumn<SecretEntry>[] = [
    { header: t("secrets.colPerson"), width: "minmax(0, 1fr)", className: "[overflow-wrap:anywhere]" },
    { header: t("secrets.colKind"), width: "minmax(3.5rem, 6rem)" },
    { header: t("secrets.colLast4"), width: "minmax(3.5rem, 5rem)" },
    { header: t("secrets.colId"), width: "minmax(6rem, 8rem)", title: (entry) => entry.secret_id },
    { header: null, width: "minmax(6rem, 7rem)" },
  ];
  return (
    <Panel heading={t("secrets.registryHeading")} data-ovix-secrets-registry="">
      {entries.length === 0 ? (
        <p className="text-sm text-(--ovix-muted)">{t("secrets.noEntries")}</p>
      ) : (
        <WindowedTable
          items={entries}
          keyOf={keyOf}
          estimateSize={ROW_HEIGHT}
          columns={columns}
          className="table table-sm"
          rowData={rowData}
          renderCells={(entry) => [
            entry.person_xref,
            entry.kind,
            <code key="last4">{entry.last4}</code>,
            <code key="id">{shortId(entry.secret_id)}</code>,
            <ActionButton key="reveal" disabled={busy} onClick={() => onReveal(entry)}>
              {t("secrets.reveal")}
            </ActionButton>,
          ]}
        />
      )}
    </Panel>
  );
}
