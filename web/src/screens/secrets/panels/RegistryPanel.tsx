// The registry: who, which kind, the last four characters and the id of every stored secret
// (nothing secret), each with its "Reveal…". While it is read, or when it could not be, it says so
// instead of showing an empty registry.
import { useLocale } from "../../../frame/locale";
import type { SecretEntry } from "../../../bridge/readers";
import { ActionButton, Panel, Spinner } from "../../../ui/Controls";
import { shortId } from "../model";
import type { ReadState } from "../useSecrets";

export function RegistryPanel({
  entries,
  read,
  busy,
  onReveal,
}: {
  entries: SecretEntry[];
  read: ReadState;
  busy: boolean;
  onReveal: (entry: SecretEntry) => void;
}) {
  const { t } = useLocale();
  return (
    <Panel heading={t("secrets.registryHeading")} data-ovix-secrets-registry="" data-ovix-registry-read={read}>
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
        <div className="overflow-x-auto">
          <table className="table table-sm">
            <thead>
              <tr>
                <th>{t("secrets.colPerson")}</th>
                <th>{t("secrets.colKind")}</th>
                <th>{t("secrets.colLast4")}</th>
                <th>{t("secrets.colId")}</th>
                <th />
              </tr>
            </thead>
            <tbody>
              {entries.map((entry) => (
                <tr key={entry.secret_id} data-ovix-secret={entry.secret_id}>
                  <td className="[overflow-wrap:anywhere]">{entry.person_xref}</td>
                  <td>{entry.kind}</td>
                  <td>
                    <code>{entry.last4}</code>
                  </td>
                  <td title={entry.secret_id}>
                    <code>{shortId(entry.secret_id)}</code>
                  </td>
                  <td>
                    <ActionButton disabled={busy} onClick={() => onReveal(entry)}>
                      {t("secrets.reveal")}
                    </ActionButton>
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      )}
    </Panel>
  );
}
