// "Do this next" for the chosen person: what to search and when it is done, its links, the
// notice when the person is already known, and adding the person to the tree through Approve.
import type { FindOpenUrl, NextAction } from "../../../engine";
import { forDrawing } from "../../../lib/text";
import { text } from "../../../texts";
import { ActionButton } from "../../../ui/Controls";
import { needsSiteLogin } from "../model";
import type { ResearchModel } from "../useResearch";
import { LinkButtons, type LinkActions } from "./LinkButtons";
import { Marked } from "../../../ui/Marked";

function DuplicateNotice({ m }: { m: ResearchModel }) {
  const notice = m.state.duplicate;
  if (!notice) return null;
  return (
    <div className="ovix-banner ovix-banner-error flex flex-col gap-2" role="alert" data-ovix-duplicate={notice.kind}>
      <strong>{text(notice.kind === "on_tree" ? "research.dupOnTree" : "research.dupPending")}</strong>
      <span>{forDrawing(notice.message)}</span>
      <div className="flex flex-wrap gap-2">
        {notice.kind === "pending" && <ActionButton onClick={m.actions.openApprove}>{text("research.openApprove")}</ActionButton>}
        <ActionButton busy={m.isRunning("add")} disabled={m.busy} onClick={() => void m.actions.addAnyway()}>
          {text("research.addAnyway")}
        </ActionButton>
        <ActionButton tone="link" onClick={m.actions.dismissDuplicate}>
          {text("research.dismiss")}
        </ActionButton>
      </div>
    </div>
  );
}

function AddControl({ m }: { m: ResearchModel }) {
  const control = m.view.addControl;
  if (!control) return null;
  if (control.kind === "queued") {
    return (
      <ActionButton tone="link" onClick={m.actions.openApprove} data-ovix-add="queued">
        {text("research.alreadyQueued")}
      </ActionButton>
    );
  }
  if (control.kind === "onTree") return <p className="text-sm" data-ovix-add="on-tree">{text("research.alreadyOnTree")}</p>;
  return (
    <ActionButton
      tone="approve"
      busy={m.isRunning("add") && m.state.duplicate === null}
      disabled={!control.enabled}
      onClick={() => void m.actions.addToTree()}
      data-ovix-add="add"
    >
      {control.label}
    </ActionButton>
  );
}

export function NextActionPanel({ m, action, links, linkActions }: {
  m: ResearchModel;
  action: NextAction;
  links: readonly FindOpenUrl[];
  linkActions: LinkActions;
}) {
  return (
    <section className="flex flex-col gap-2 rounded-box border border-primary/40 bg-base-200 p-3" data-ovix-panel="next-action">
      <h3 className="font-semibold">{text("research.doThisNext")}</h3>
      <strong>{forDrawing(action.title)}</strong>
      {action.why !== "" && <p className="text-sm">{forDrawing(action.why)}</p>}
      {action.yearsWindow !== "" && (
        <p className="text-sm">
          <Marked text={text("research.yearsToSearch")} values={{ years: action.yearsWindow }} />
        </p>
      )}
      {action.certificateTypes.length > 0 && (
        <p className="text-sm">{text("research.certificates", { types: forDrawing(action.certificateTypes.join(text("research.partSeparator"))) })}</p>
      )}
      {action.actions.length > 0 && (
        <ol className="list-decimal pl-6 text-sm">
          {action.actions.slice(0, 6).map((step, i) => (
            <li key={i}>{forDrawing(step)}</li>
          ))}
        </ol>
      )}
      {action.antenatiNote && <p className="text-sm opacity-80">{forDrawing(action.antenatiNote)}</p>}
      {needsSiteLogin(links) && (
        <p className="text-sm">
          <Marked text={text("research.fsLoginHint")} />
        </p>
      )}
      {links.length > 0 && (
        <ul className="flex flex-col gap-2">
          {links.map((link) => (
            <LinkButtons key={link.url + link.label} link={link} actions={linkActions} plain={text("research.openOnly")} />
          ))}
        </ul>
      )}
      {action.doneWhen !== "" && <p className="text-sm">{text("research.doneWhen", { doneWhen: forDrawing(action.doneWhen) })}</p>}
      {action.treeTip && <p className="text-sm opacity-80">{forDrawing(action.treeTip)}</p>}
      <DuplicateNotice m={m} />
      <div>
        <AddControl m={m} />
      </div>
      <p className="text-xs opacity-80">{text("research.addNote")}</p>
    </section>
  );
}
