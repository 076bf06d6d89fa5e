// The evidence behind one suggestion: who and what it claims, where it came from, its folder
// and the packet's whole JSON.
import { useLocale } from "../../../frame/locale";
import { useArrivalInView } from "../../../ui/actionView";
import { ActionButton, Panel } from "../../../ui/Controls";
import type { EvidenceView } from "../model";

export function EvidencePanel({
  view,
  busy,
  onClose,
  onRevealFolder,
}: {
  view: EvidenceView;
  busy: boolean;
  onClose: () => void;
  onRevealFolder: () => void;
}) {
  const { t } = useLocale();
  // Drawn below the whole queue: a packet the user opens is brought into view.
  const { areaRef, headingRef } = useArrivalInView<HTMLElement, HTMLHeadingElement>(view);
  return (
    <Panel data-ovix-evidence="" ref={areaRef}>
      <div className="flex flex-wrap items-center justify-between gap-2">
        <h2 className="ovix-heading text-lg font-semibold [overflow-wrap:anywhere]" ref={headingRef} tabIndex={-1}>
          {view.heading}
        </h2>
        <ActionButton onClick={onClose}>{t("approve.close")}</ActionButton>
      </div>
      <p className="[overflow-wrap:anywhere]">
        <strong>{t("approve.person")}</strong> {view.people}
      </p>
      <p className="[overflow-wrap:anywhere]">
        <strong>{t("approve.claim")}</strong> {view.claim}
      </p>
      {view.portal !== null && <p className="text-sm text-(--ovix-muted)">{view.portal}</p>}
      {view.sourceRef !== null && <code className="block text-sm text-(--ovix-muted) [overflow-wrap:anywhere]">{view.sourceRef}</code>}
      <div>
        <ActionButton disabled={view.path === null || busy} onClick={onRevealFolder}>
          {t("approve.revealFolder")}
        </ActionButton>
      </div>
      {/* It scrolls: the keyboard reaches it to scroll it. */}
      <pre className="max-h-72 overflow-auto rounded-md bg-base-200 p-2 text-xs" tabIndex={0}>
        {view.json}
      </pre>
    </Panel>
  );
}
