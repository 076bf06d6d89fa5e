// The drop box for files dragged onto the window, and the project's files.
import { useLocale } from "../../../frame/locale";
import type { IntakeItem } from "../../../bridge/readers";
import { ActionButton, Panel } from "../../../ui/Controls";
import type { InboxView } from "../model";

export function DropPanel({
  view,
  listing,
  onAddFiles,
  onRefresh,
  onOpen,
}: {
  view: Pick<InboxView, "dropHint" | "dropHighlight" | "addFilesDisabled" | "refreshDisabled" | "filesHeading" | "filesNote" | "files">;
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
        <h3 className="ovix-heading text-lg font-semibold">{t("inbox.dropTitle")}</h3>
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
      <Panel heading={view.filesHeading} data-ovix-files="">
        {view.filesNote ? (
          <p className={`text-sm ${view.filesNote.error ? "text-error" : "opacity-70"}`}>{view.filesNote.text}</p>
        ) : (
          <div className="overflow-x-auto">
            <table className="table table-sm">
              <thead>
                <tr>
                  <th>{t("inbox.columnFilename")}</th>
                  <th>{t("inbox.columnKind")}</th>
                  <th>{t("inbox.columnStatus")}</th>
                  <th>{t("inbox.columnActions")}</th>
                </tr>
              </thead>
              <tbody>
                {view.files.map((row) => (
                  <tr key={row.key} data-ovix-file={row.item.sha256}>
                    <td className="font-mono break-all">{row.item.filename}</td>
                    <td>{row.item.kind}</td>
                    <td>{row.status}</td>
                    <td>
                      <ActionButton tone="link" disabled={row.openDisabled} onClick={() => onOpen(row.item)}>
                        {t("inbox.whatDoesThisSay")}
                      </ActionButton>
                    </td>
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
        )}
      </Panel>
    </>
  );
}
