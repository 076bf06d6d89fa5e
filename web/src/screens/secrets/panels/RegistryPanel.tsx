// The registry: who, which kind, the last four characters and the id of every stored secret
// (nothing secret), each with its "Reveal…".
import { useLocale } from "../../../frame/locale";
import type { SecretEntry } from "../../../bridge/readers";
import { ActionButton, Panel } from "../../../ui/Controls";
import { shortId } from "../model";

export function RegistryPanel({ entries, busy, onReveal }: { entries: SecretEntry[]; busy: boolean; onReveal: (entry: SecretEntry) => void }) {
  const { t } = useLocale();
  return (
    <Panel heading={t("secrets.registryHeading")} data-ovix-secrets-registry="">
      {entries.length === 0 ? (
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
