// "Read screenshot": a screenshot pasted or dropped into the box, or chosen, read on this computer.
import { useId, type ClipboardEvent, type DragEvent, type RefObject } from "react";
import { useLocale } from "../../../frame/locale";
import { DRAWN_CHARS, forDrawing } from "../../../lib/text";
import { ActionButton, Panel, Spinner } from "../../../ui/Controls";
import { DisabledReason, describedBy } from "../../../ui/DisabledReason";
import type { InboxView } from "../model";

export function OcrPanel({
  view,
  busy,
  boxRef,
  onChoose,
  onPaste,
  onDragOver,
  onDragLeave,
  onDrop,
}: {
  view: InboxView["ocr"];
  busy: boolean;
  boxRef: RefObject<HTMLDivElement | null>;
  onChoose: () => void;
  onPaste: (e: ClipboardEvent<HTMLElement>) => void;
  onDragOver: (e: DragEvent<HTMLElement>) => void;
  onDragLeave: () => void;
  onDrop: (e: DragEvent<HTMLElement>) => void;
}) {
  const { t } = useLocale();
  const reasonId = useId();
  return (
    <Panel heading={view.title} data-ovix-ocr="">
      <p className="text-sm">{view.hint}</p>
      <p className="text-sm">{t("inbox.ocrCardsOnly")}</p>
      <div
        ref={boxRef}
        role="region"
        aria-label={t("inbox.ocrBoxAria")}
        aria-busy={busy || undefined}
        tabIndex={view.boxFocusable ? 0 : -1}
        className={`flex min-h-24 flex-col items-center justify-center gap-1 rounded-lg border-2 border-dashed p-4 text-center outline-offset-2 focus:outline-2 ${
          view.highlight ? "border-[var(--ovix-accent)] bg-[var(--ovix-drop)]" : "border-[var(--ovix-line)]"
        } ${view.offered ? "" : "opacity-60"}`}
        data-ovix-ocr-box={view.highlight ? "highlighted" : ""}
        onPaste={view.offered ? onPaste : undefined}
        onDragOver={view.offered ? onDragOver : undefined}
        onDragLeave={view.offered ? onDragLeave : undefined}
        onDrop={view.offered ? onDrop : undefined}
      >
        <span className="flex items-center gap-2 font-semibold">
          {busy && <Spinner />}
          {forDrawing(view.boxText, DRAWN_CHARS.block)}
        </span>
        <span className="text-xs opacity-70">{t("inbox.ocrBoxHint")}</span>
      </div>
      <div>
        <ActionButton
          disabled={view.chooseDisabled}
          title={view.chooseTitle}
          aria-describedby={describedBy(reasonId, view.chooseReason)}
          busy={busy}
          busyLabel={t("inbox.reading")}
          onClick={onChoose}
        >
          {t("inbox.chooseScreenshot")}
        </ActionButton>
      </div>
      <DisabledReason id={reasonId} reason={view.chooseReason} />
      <p
        className={`ovix-banner text-sm ${view.status.error ? "ovix-banner-error" : "ovix-banner-status"}`}
        role="status"
        data-ovix-ocr-status={view.status.error ? "error" : "ok"}
      >
        {forDrawing(view.status.text)}
      </p>
    </Panel>
  );
}
