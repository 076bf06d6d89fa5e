// The pending suggestions: one card each with its evidence link and the two outcomes, or the
// note on how suggestions get here. Until the queue was read (or when it could not be), it says
// so instead: an empty list is shown only when the engine answered one. The queue can hold
// thousands: only the cards in view are drawn, and each card is worked out when it is drawn.
import { memo, useId, useMemo } from "react";
import type { Proposal } from "../../../engine";
import type { ProjectPerson } from "../../../bridge/types";
import { useLocale } from "../../../frame/locale";
import { ActionButton, Panel, Spinner } from "../../../ui/Controls";
import { DisabledReason, describedBy } from "../../../ui/DisabledReason";
import { RefreshingNote } from "../../../ui/RefreshingNote";
import { WindowedList } from "../../../ui/Windowed";
import { proposalCard } from "../model";
import type { QueueRead } from "../useApprove";

export interface QueueActions {
  approve: (id: string) => void;
  reject: (id: string) => void;
  viewEvidence: (packetId: string) => void;
  goToFind: () => void;
}

/** About the height of a card with its three lines, in px. */
const CARD_HEIGHT = 118;
const CARD_GAP = 8;
const keyOf = (p: Proposal) => p.proposal_id;
const cardData = (p: Proposal) => ({ "data-ovix-proposal": p.proposal_id });

const ProposalCardView = memo(function ProposalCardView({
  proposal,
  people,
  busy,
  actions,
}: {
  proposal: Proposal;
  people: readonly ProjectPerson[];
  busy: boolean;
  actions: QueueActions;
}) {
  const { t } = useLocale();
  const card = useMemo(() => proposalCard(proposal, people), [proposal, people]);
  const reasonId = useId();
  return (
    <>
      <strong className="[overflow-wrap:anywhere]">{card.label}</strong>
      <p className="text-sm [overflow-wrap:anywhere]">
        {card.fact}
        <span className="text-(--ovix-muted)">
          {t("approve.separator")}
          {card.shownId}
        </span>
      </p>
      <DisabledReason id={reasonId} reason={card.blocked} />
      <div className="flex flex-wrap items-center gap-2">
        {card.packetId !== null && (
          <ActionButton tone="link" disabled={busy} onClick={() => actions.viewEvidence(card.packetId ?? "")}>
            {t("approve.viewEvidence")}
          </ActionButton>
        )}
        <ActionButton
          tone="approve"
          disabled={busy || card.blocked !== null}
          title={card.blocked ?? undefined}
          aria-describedby={describedBy(reasonId, card.blocked)}
          onClick={() => actions.approve(card.id)}
        >
          {t("approve.addToTree")}
        </ActionButton>
        <ActionButton tone="danger" disabled={busy} onClick={() => actions.reject(card.id)}>
          {t("approve.reject")}
        </ActionButton>
      </div>
    </>
  );
});

export const QueuePanel = memo(function QueuePanel({
  proposals,
  people,
  read,
  busy,
  hasProject,
  placeKey,
  actions,
}: {
  proposals: readonly Proposal[];
  /** The project's people, naming the person of each suggestion. */
  people: readonly ProjectPerson[];
  read: QueueRead;
  busy: boolean;
  hasProject: boolean;
  /** The queue's place (its project): read again, it opens where it was scrolled to. */
  placeKey: string;
  /** Stable across renders, so that cards are drawn again only when what they show changes. */
  actions: QueueActions;
}) {
  const { t } = useLocale();
  if (read === "reading" || read === "failed") {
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
    <Panel heading={t("approve.pendingHeading", { count: proposals.length })} data-ovix-queue="" data-ovix-queue-read={read}>
      {read === "refreshing" && <RefreshingNote />}
      {proposals.length === 0 ? (
        <div className="flex flex-col items-start gap-2">
          <p className="text-sm text-(--ovix-muted)">
            {t("approve.emptyBefore")}
            <strong>{t("approve.emptySendToApprove")}</strong>
            {t("approve.emptyAfter")}
          </p>
          <ActionButton disabled={!hasProject} onClick={actions.goToFind}>
            {t("approve.goToFind")}
          </ActionButton>
        </div>
      ) : (
        <WindowedList
          items={proposals}
          keyOf={keyOf}
          estimateSize={CARD_HEIGHT}
          gap={CARD_GAP}
          itemClassName="flex flex-col gap-1 rounded-lg border border-(--ovix-line) p-3"
          itemData={cardData}
          placeKey={placeKey}
          renderItem={(proposal) => <ProposalCardView proposal={proposal} people={people} busy={busy} actions={actions} />}
        />
      )}
    </Panel>
  );
});
