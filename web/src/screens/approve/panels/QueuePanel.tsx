// The pending suggestions: one card each with its evidence link and the two outcomes, or the
// note on how suggestions get here. Until the queue was read (or when it could not be), it says
// so instead: an empty list is shown only when the engine answered one.
import { useLocale } from "../../../frame/locale";
import { ActionButton, Panel, Spinner } from "../../../ui/Controls";
import type { ProposalCard } from "../model";
import type { QueueRead } from "../useApprove";

export function QueuePanel({
  cards,
  read,
  busy,
  hasProject,
  onApprove,
  onReject,
  onViewEvidence,
  onGoToFind,
}: {
  cards: ProposalCard[];
  read: QueueRead;
  busy: boolean;
  hasProject: boolean;
  onApprove: (id: string) => void;
  onReject: (id: string) => void;
  onViewEvidence: (packetId: string) => void;
  onGoToFind: () => void;
}) {
  const { t } = useLocale();
  if (read !== "read") {
    return (
      <Panel heading={t("approve.pendingHeadingUnread")} data-ovix-queue="" data-ovix-queue-read={read}>
        {read === "reading" ? (
          <p className="flex items-center gap-2 text-sm text-(--ovix-muted)">
            <Spinner />
            {t("approve.loading")}
          </p>
        ) : (
          <p className="text-sm text-(--ovix-muted)">{t("approve.unread")}</p>
        )}
      </Panel>
    );
  }
  return (
    <Panel heading={t("approve.pendingHeading", { count: cards.length })} data-ovix-queue="" data-ovix-queue-read="read">
      {cards.length === 0 ? (
        <div className="flex flex-col items-start gap-2">
          <p className="text-sm text-(--ovix-muted)">
            {t("approve.emptyBefore")}
            <strong>{t("approve.emptySendToApprove")}</strong>
            {t("approve.emptyAfter")}
          </p>
          <ActionButton disabled={!hasProject} onClick={onGoToFind}>
            {t("approve.goToFind")}
          </ActionButton>
        </div>
      ) : (
        <ul className="flex flex-col gap-2">
          {cards.map((card) => (
            <li key={card.id} className="flex flex-col gap-1 rounded-lg border border-(--ovix-line) p-3" data-ovix-proposal={card.id}>
              <strong className="[overflow-wrap:anywhere]">{card.label}</strong>
              <p className="text-sm [overflow-wrap:anywhere]">
                {card.fact}
                <span className="text-(--ovix-muted)">
                  {t("approve.separator")}
                  {card.id}
                </span>
              </p>
              {card.blocked && <p className="text-sm text-(--ovix-muted)">{card.blocked}</p>}
              <div className="flex flex-wrap items-center gap-2">
                {card.packetId !== null && (
                  <ActionButton tone="link" disabled={busy} onClick={() => onViewEvidence(card.packetId ?? "")}>
                    {t("approve.viewEvidence")}
                  </ActionButton>
                )}
                <ActionButton
                  tone="approve"
                  disabled={busy || card.blocked !== null}
                  title={card.blocked ?? undefined}
                  onClick={() => onApprove(card.id)}
                >
                  {t("approve.addToTree")}
                </ActionButton>
                <ActionButton tone="danger" disabled={busy} onClick={() => onReject(card.id)}>
                  {t("approve.reject")}
                </ActionButton>
              </div>
            </li>
          ))}
        </ul>
      )}
    </Panel>
  );
}
