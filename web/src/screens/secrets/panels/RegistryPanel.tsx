// The registry: who, which kind, the last four characters and the id of every stored secret
// (nothing secret), each with its "Reveal…". While it is read, or when it could not be, it says so
// instead of showing an empty registry. A tree's registry can hold a secret for each of many
// people: only the rows in view are drawn.
import { useLocale } from "../../../frame/locale";
import type { SecretEntry } from "../../../engine";
import { ActionButton, Panel, Spinner } from "../../../ui/Controls";
import { RefreshingNote } from "../../../ui/RefreshingNote";
import { WindowedTable, type WindowedColumn } from "../../../ui/Windowed";
import { shortId } from "../model";
import type { ReadState } from "../useSecrets";
import { DRAWN_CHARS, forDrawing } from "../../../lib/text";

/** About the height of a row, in px. */
const ROW_HEIGHT = 46;
const keyOf = (entry: SecretEntry) => entry.secret_id;
const rowData = (entry: SecretEntry) => ({ "data-ovix-secret": entry.secret_id });

export function RegistryPanel({
  entries,
  read,
  refreshing,
  busy,
  onReveal,
}: {
  entries: SecretEntry[];
  read: ReadState;
  /** The entries shown are being read again. */
  refreshing: boolean;
  busy: boolean;
  onReveal: (entry: SecretEntry) => void;
}) {
  const { t } = useLocale();
  const columns: WindowedColumn<SecretEntry>[] = [
    { header: t("secrets.colPerson"), width: "minmax(0, 1fr)" },
    { header: t("secrets.colKind"), width: "minmax(3.5rem, 6rem)" },
    { header: t("secrets.colLast4"), width: "minmax(3.5rem, 5rem)" },
    { header: t("secrets.colId"), width: "minmax(6rem, 8rem)", title: (entry) => entry.secret_id },
    { header: <span className="sr-only">{t("secrets.colActions")}</span>, width: "minmax(7rem, 8rem)" },
  ];
  return (
    <Panel heading={t("secrets.registryHeading")} data-ovix-secrets-registry="" data-ovix-registry-read={read}>
      {refreshing && <RefreshingNote />}
      {read === "reading" ? (
        <p className="flex items-center gap-2 text-sm text-(--ovix-muted)">
          <Spinner />
          {t("secrets.registryReading")}
        </p>
      ) : read === "failed" ? (
        <p className="text-sm text-(--ovix-muted)">{t("secrets.registryUnread")}</p>
      ) : entries.length === 0 ? (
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
            forDrawing(entry.person_xref, DRAWN_CHARS.name),
            forDrawing(entry.kind, DRAWN_CHARS.name),
            <code key="last4">{forDrawing(entry.last4, DRAWN_CHARS.name)}</code>,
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
