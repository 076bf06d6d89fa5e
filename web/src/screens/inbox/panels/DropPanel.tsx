// The drop box for files dragged onto the window, and the project's files. A project can hold
// thousands of documents: the table draws only the rows in view, and is drawn again only when
// its rows change.
import { memo } from "react";
import { DRAWN_CHARS, forDrawing } from "../../../lib/text";
import { useLocale } from "../../../frame/locale";
import type { IntakeItem } from "../../../engine";
import { ActionButton, Panel } from "../../../ui/Controls";
import { RefreshingNote } from "../../../ui/RefreshingNote";
import { WindowedTable, type WindowedColumn } from "../../../ui/Windowed";
import type { FileRow, InboxView } from "../model";

/** About the height of a row with a one-line file name, in px. */
const ROW_HEIGHT = 41;
const keyOf = (row: FileRow) => row.key;
const rowData = (row: FileRow) => ({ "data-ovix-file": row.item.sha256 });

const FilesPanel = memo(function FilesPanel({
  heading,
  note,
  noteIsError,
  refreshing,
  files,
  onOpen,
}: {
  heading: string;
  /** The rows shown are being listed again. */
  refreshing: boolean;
  /** What stands in place of the rows (loading, failed, empty), or null. */
  note: string | null;
  noteIsError: boolean;
  files: readonly FileRow[];
  onOpen: (item: IntakeItem) => void;
}) {
  const { t } = useLocale();
  const columns: WindowedColumn<FileRow>[] = [
    { header: t("inbox.columnFilename"), width: "minmax(0, 1fr)" },
    { header: t("inbox.columnKind"), width: "minmax(4rem, 7rem)" },
    { header: t("inbox.columnStatus"), width: "minmax(6rem, 9rem)" },
    { header: t("inbox.columnActions"), width: "minmax(9rem, 12.5rem)" },
  ];
  return (
    <Panel heading={heading} data-ovix-files="">
      {refreshing && <RefreshingNote />}
      {note !== null ? (
        <p className={`text-sm ${noteIsError ? "text-error" : "opacity-70"}`}>{note}</p>
      ) : (
        <WindowedTable
          items={files}
          keyOf={keyOf}
          estimateSize={ROW_HEIGHT}
          columns={columns}
          className="table table-sm"
          rowData={rowData}
          renderCells={(row) => [
            forDrawing(row.item.filename, DRAWN_CHARS.name),
            row.item.kind,
            row.status,
            <ActionButton key="open" tone="link" disabled={row.openDisabled} onClick={() => onOpen(row.item)}>
              {t("inbox.whatDoesThisSay")}
            </ActionButton>,
          ]}
        />
      )}
    </Panel>
  );
});

export function DropPanel({
  view,
  listing,
  onAddFiles,
  onRefresh,
  onOpen,
}: {
  view: Pick<InboxView, "dropHint" | "dropHighlight" | "addFilesDisabled" | "refreshDisabled" | "filesHeading" | "filesNote" | "filesRefreshing" | "files">;
  listing: boolean;
  onAddFiles: () => void;
  onRefresh: () => void;
  onOpen: (item: IntakeItem) => void;
}) {
  const { t } = useLocale();
  return (
    <>
      <section
        aria-label={t("inbox.dropAria")}
        className={`flex flex-col gap-2 rounded-[10px] border-2 border-dashed p-4 ${
          view.dropHighlight ? "border-[var(--ovix-accent)] bg-[var(--ovix-drop)]" : "border-[var(--ovix-line)] bg-[var(--ovix-panel)]"
        }`}
        data-ovix-drop-box={view.dropHighlight ? "highlighted" : ""}
      >
        <h2 className="ovix-heading text-lg font-semibold">{t("inbox.dropTitle")}</h2>
        <p className="text-sm">{view.dropHint}</p>
        <div className="flex flex-wrap gap-2">
          <ActionButton tone="primary" disabled={view.addFilesDisabled} onClick={onAddFiles}>
            {t("inbox.addFiles")}
          </ActionButton>
          <ActionButton disabled={view.refreshDisabled} busy={listing} onClick={onRefresh}>
            {t("inbox.refreshList")}
          </ActionButton>
        </div>
      </section>
      <FilesPanel
        heading={view.filesHeading}
        note={view.filesNote?.text ?? null}
        noteIsError={view.filesNote?.error === true}
        refreshing={view.filesRefreshing === true}
        files={view.files}
        onOpen={onOpen}
      />
    </>
  );
}
