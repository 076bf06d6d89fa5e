// One search link as its buttons: "Open & check: {label}" (opens it, then Documents) and the
// plain opener, "Open {label}" or "Open only".
import type { FindOpenUrl } from "../../../engine";
import { DRAWN_CHARS, forDrawing } from "../../../lib/text";
import { text } from "../../../texts";
import { ActionButton } from "../../../ui/Controls";

export interface LinkActions {
  openLink: (link: FindOpenUrl, check: boolean) => Promise<void>;
  openCheckEnabled: boolean;
  openEnabled: boolean;
}

const shownLabel = (link: FindOpenUrl) => forDrawing(link.label, DRAWN_CHARS.name);

export function LinkButtons({ link, actions, plain, check = true }: {
  link: FindOpenUrl;
  actions: LinkActions;
  /** The plain opener's label: "Open {label}" unless given. */
  plain?: string;
  /** Whether "Open & check" is offered. */
  check?: boolean;
}) {
  return (
    <li className="flex flex-wrap items-center gap-2" data-ovix-link={link.url}>
      {check && (
        <ActionButton tone="primary" disabled={!actions.openCheckEnabled} onClick={() => void actions.openLink(link, true)}>
          {text("research.openCheckLabel", { label: shownLabel(link) })}
        </ActionButton>
      )}
      <ActionButton disabled={!actions.openEnabled} onClick={() => void actions.openLink(link, false)}>
        {plain ?? text("research.openLabel", { label: shownLabel(link) })}
      </ActionButton>
    </li>
  );
}

export function LinkList({ links, actions, check = true }: { links: readonly FindOpenUrl[]; actions: LinkActions; check?: boolean }) {
  if (links.length === 0) return null;
  return (
    <ul className="flex flex-col gap-2">
      {links.map((link) => (
        <LinkButtons key={link.url + link.label} link={link} actions={actions} check={check} />
      ))}
    </ul>
  );
}
