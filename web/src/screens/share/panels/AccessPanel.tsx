// 2. Who can open it: the site name (Return reads its login list again), the engine's login list,
// the invite list and the two actions on it (preview the plan, turn on login).
import { memo, type FormEvent } from "react";
import { useLocale } from "../../../frame/locale";
import { useStableHandlers } from "../../../lib/stableHandlers";
import { ActionButton, ActionForm } from "../../../ui/Controls";
import { loginListLine } from "../model";
import type { ShareState } from "../useShare";
import { DRAWN_CHARS, forDrawing } from "../../../lib/text";

function PeopleIcon() {
  return (
    <svg viewBox="0 0 24 24" className="inline h-5 w-5" fill="none" stroke="currentColor" strokeWidth="2" aria-hidden="true">
      <circle cx="9" cy="8" r="3.5" />
      <path d="M2.5 20c0-3.6 2.9-6 6.5-6s6.5 2.4 6.5 6" />
      <circle cx="17" cy="9" r="2.5" />
      <path d="M16 14.2c3 .2 5.5 2.3 5.5 5.8" />
    </svg>
  );
}

function MailIcon() {
  return (
    <svg viewBox="0 0 24 24" className="inline h-4 w-4" fill="none" stroke="currentColor" strokeWidth="2" aria-hidden="true">
      <rect x="3" y="5" width="18" height="14" rx="2" />
      <path d="m3.5 6 8.5 7 8.5-7" />
    </svg>
  );
}

function LockIcon() {
  return (
    <svg viewBox="0 0 24 24" className="inline h-4 w-4" fill="none" stroke="currentColor" strokeWidth="2" aria-hidden="true">
      <rect x="5" y="11" width="14" height="10" rx="2" />
      <path d="M8 11V8a4 4 0 0 1 8 0v3" />
    </svg>
  );
}

/**
 * The invite list as chips. It holds the addresses typed one by one for a family's site (a few
 * dozen at most), so it stays a plain list; it is drawn again only when it or the busy flag
 * changes.
 */
const InviteChips = memo(function InviteChips({
  invites,
  busy,
  onRemove,
}: {
  invites: readonly string[];
  busy: boolean;
  onRemove: (address: string) => void;
}) {
  const { t } = useLocale();
  return (
    <ul className="flex flex-wrap gap-2" data-ovix-share="invites">
      {invites.map((address) => (
        <li key={address} className="badge badge-outline h-auto gap-1 py-1 break-all">
          <span className="font-mono">{forDrawing(address, DRAWN_CHARS.name)}</span>
          <button
            type="button"
            className="btn btn-ghost btn-xs"
            aria-label={t("share.removeAria", { address })}
            disabled={busy}
            onClick={() => onRemove(address)}
          >
            {t("share.remove")}
          </button>
        </li>
      ))}
    </ul>
  );
});

export function AccessPanel({ share }: { share: ShareState }) {
  const { t } = useLocale();
  const handlers = useStableHandlers({ remove: (address: string) => share.removeEmail(address) });
  const add = (e: FormEvent) => {
    e.preventDefault();
    share.addEmail();
  };
  return (
    <section className="ovix-panel flex flex-col gap-2" data-ovix-share="access">
      <h2 className="ovix-heading flex items-center gap-2 text-lg font-semibold">
        <PeopleIcon />
        {t("share.whoTitle")}
      </h2>
      <p className="text-sm opacity-80">{t("share.whoHint")}</p>
      <ActionForm className="flex flex-wrap items-center gap-2" onSubmit={share.refreshLoginList} enabled={share.controls.refreshLogin}>
        <label htmlFor="share-site" className="text-sm font-semibold">
          {t("share.siteName")}
        </label>
        <input
          id="share-site"
          className="input input-sm w-56 max-w-full font-mono"
          value={share.siteName}
          placeholder={t("share.siteNamePlaceholder")}
          spellCheck={false}
          disabled={share.busy}
          onChange={(e) => share.setSiteName(e.target.value)}
        />
        <ActionButton type="submit" disabled={!share.controls.refreshLogin}>
          {t("share.refreshLogin")}
        </ActionButton>
      </ActionForm>
      <p className="text-sm break-words" data-ovix-share="login-list">
        {loginListLine(share.loginEmails, share.edited)}
      </p>
      <form className="flex flex-wrap items-center gap-2" onSubmit={add}>
        <label htmlFor="share-email" className="flex items-center gap-1 text-sm font-semibold">
          <MailIcon />
          {t("share.email")}
        </label>
        <input
          id="share-email"
          type="email"
          className="input input-sm w-64 max-w-full font-mono"
          value={share.emailInput}
          placeholder={t("share.emailPlaceholder")}
          spellCheck={false}
          disabled={share.busy}
          onChange={(e) => share.setEmailInput(e.target.value)}
        />
        <button type="submit" className="btn btn-sm" disabled={share.busy}>
          {t("share.add")}
        </button>
      </form>
      {share.invites.length === 0 ? (
        <p className="text-sm opacity-70">{t("share.noInvites")}</p>
      ) : (
        <InviteChips invites={share.invites} busy={share.busy} onRemove={handlers.remove} />
      )}
      <div className="flex flex-wrap gap-2">
        <ActionButton
          disabled={!share.controls.invite}
          busy={share.origin === "invite"}
          busyLabel={t("share.previewing")}
          onClick={() => void share.sendInvites(false)}
        >
          {t("share.previewInvites")}
        </ActionButton>
        <ActionButton
          tone="primary"
          disabled={!share.controls.invite}
          busy={share.origin === "apply"}
          busyLabel={share.action === "apply" ? t("share.applying") : undefined}
          onClick={() => void share.sendInvites(true)}
        >
          <LockIcon />
          {share.controls.loginLabel}
        </ActionButton>
      </div>
      {share.planPreview !== null && (
        <pre className="max-h-64 overflow-auto rounded bg-base-200 p-2 font-mono text-xs" tabIndex={0} data-ovix-share="plan">
          {forDrawing(share.planPreview, DRAWN_CHARS.block)}
        </pre>
      )}
    </section>
  );
}
