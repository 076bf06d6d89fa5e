// "Paste from website": text copied from a genealogy site, the search inside long pastes, and the
// fill of the working fields.
import type { KeyboardEvent, RefObject } from "react";
import { useLocale } from "../../../frame/locale";
import { ActionButton, Panel } from "../../../ui/Controls";
import type { InboxView } from "../model";

export function PastePanel({
  paste,
  view,
  boxRef,
  onChange,
  onQuery,
  onNext,
  onPrev,
  onFill,
  onClear,
}: {
  paste: { text: string; status: string; query: string };
  view: InboxView["paste"];
  boxRef: RefObject<HTMLTextAreaElement | null>;
  onChange: (value: string) => void;
  onQuery: (value: string) => void;
  onNext: () => void;
  onPrev: () => void;
  onFill: () => void;
  onClear: () => void;
}) {
  const { t } = useLocale();
  const onSearchKey = (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.key !== "Enter") return;
    e.preventDefault();
    if (e.shiftKey) onPrev();
    else onNext();
  };
  return (
    <Panel heading={t("inbox.pasteTitle")} data-ovix-paste="">
      <p className="text-sm">
        {view.hint}
        {t("inbox.pasteHintMiddle")}
        <strong>{t("inbox.pasteHintFind")}</strong>
        {t("inbox.pasteHintEnd")}
      </p>
      <textarea
        ref={boxRef}
        className="textarea w-full"
        rows={5}
        value={paste.text}
        placeholder={t("inbox.pastePlaceholder")}
        aria-label={t("inbox.pasteAria")}
        spellCheck={false}
        onChange={(e) => onChange(e.target.value)}
      />
      {view.showFind && (
        <div className="flex flex-col gap-1" data-ovix-find-row="">
          <div className="flex flex-wrap items-center gap-2">
            <span className="text-sm font-semibold">{t("inbox.findTitle")}</span>
            <input
              className="input input-sm w-48"
              value={paste.query}
              placeholder={t("inbox.findPlaceholder")}
              aria-label={t("inbox.findAria")}
              onChange={(e) => onQuery(e.target.value)}
              onKeyDown={onSearchKey}
            />
            {view.count !== "" && (
              <span className="text-sm" data-ovix-match-count="">
                {view.count}
              </span>
            )}
            <ActionButton disabled={view.stepDisabled} onClick={onPrev}>
              {t("inbox.prev")}
            </ActionButton>
            <ActionButton disabled={view.stepDisabled} onClick={onNext}>
              {t("inbox.next")}
            </ActionButton>
          </div>
          <p className="text-xs opacity-70">{t("inbox.findHint")}</p>
        </div>
      )}
      <div className="flex flex-wrap items-center gap-2">
        <ActionButton tone="primary" disabled={view.fillDisabled} onClick={onFill}>
          {t("inbox.fillFields")}
        </ActionButton>
        <ActionButton disabled={view.clearDisabled} onClick={onClear}>
          {t("inbox.clear")}
        </ActionButton>
      </div>
      {paste.status !== "" && (
        <p className="text-sm" role="status" data-ovix-paste-status="">
          {paste.status}
        </p>
      )}
    </Panel>
  );
}
