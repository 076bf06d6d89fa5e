// The pending suggestions: one card each with its evidence link and the two outcomes, or the
// note on how suggestions get here.
import { useLocale } from "../../../frame/locale";
import { ActionButton, Panel } from "../../../ui/Controls";
import type { ProposalCard } from "../model";

export function QueuePanel({
  cards,
  busy,
  hasProject,
  onApprove,
  onReject,
  onViewEvidence,
  onGoToFind,
}: {
  cards: ProposalCard[];
  busy: boolean;
  hasProject: boolean;
  onApprove: (id: string) => void;
  onReject: (id: string) => void;
  onViewEvidence: (packetId: string) => void;
  onGoToFind: () => void;
}) {
  const { t } = useLocale();
  return (
    <Panel heading={t("approve.pendingHeading", { count: cards.length })} data-ovix-queue="">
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
