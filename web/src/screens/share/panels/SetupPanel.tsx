// The four setup rows (Cloudflare account, site name, access and login, ready) and the ready line.
import { useLocale } from "../../../frame/locale";
import { ActionButton } from "../../../ui/Controls";
import type { SetupStatus } from "../model";
import { forDrawing } from "../../../lib/text";

export function SetupPanel({ setup, busy, onRefresh }: { setup: SetupStatus; busy: boolean; onRefresh: () => void }) {
  const { t } = useLocale();
  return (
    <section className="ovix-panel flex flex-col gap-2" data-ovix-share="setup">
      <div className="flex flex-wrap items-center justify-between gap-2">
        <h2 className="ovix-heading text-lg font-semibold">{t("share.setupTitle")}</h2>
        <ActionButton disabled={busy} onClick={onRefresh}>
          {t("share.refreshSetup")}
        </ActionButton>
      </div>
      <ul className="flex flex-col gap-1 text-sm">
        {setup.rows.map((row) => (
          <li key={row.label} className="flex flex-wrap items-baseline gap-x-2" data-ovix-setup-row={row.ok ? "ok" : "pending"}>
            <span
              className={`badge badge-sm ${row.ok ? "badge-success" : "badge-warning"}`}
              role="img"
              aria-label={t(row.ok ? "share.rowOk" : "share.rowPending")}
            >
              {row.ok ? "✓" : "…"}
            </span>
            <span className="font-semibold">{row.label}</span>
            <span className="min-w-0 break-words">{forDrawing(row.text)}</span>
          </li>
        ))}
      </ul>
      <p className="text-sm font-semibold" data-ovix-share="ready">
        {setup.line}
      </p>
    </section>
  );
}
