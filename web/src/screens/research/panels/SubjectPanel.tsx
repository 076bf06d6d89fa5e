// The people the links were built for: the choice among them, then the chosen person's next
// action and link lists.
import type { FindSubject } from "../../../engine";
import { text } from "../../../texts";
import { Collapsible, Panel } from "../../../ui/Controls";
import { subjectLabel } from "../model";
import type { ResearchModel } from "../useResearch";
import { LinkButtons, LinkList, type LinkActions } from "./LinkButtons";
import { NextActionPanel } from "./NextActionPanel";
import { Marked } from "../../../ui/Marked";

function SubjectChoice({ subjects, index, onChoose, disabled }: {
  subjects: readonly FindSubject[];
  index: number;
  onChoose: (index: number) => void;
  disabled: boolean;
}) {
  if (subjects.length === 1) return <p className="text-sm">{text("research.subjectHintOne")}</p>;
  return (
    <div className="flex flex-col gap-1">
      <label htmlFor="research-subject" className="font-semibold">
        {text("research.whoSearching")}
      </label>
      <select
        id="research-subject"
        className="select select-sm w-full max-w-full"
        value={index}
        disabled={disabled}
        onChange={(e) => onChoose(Number(e.target.value))}
      >
        {subjects.map((s, i) => (
          <option key={i} value={i}>
            {subjectLabel(s)}
          </option>
        ))}
      </select>
      <p className="text-sm opacity-80">{text("research.subjectHintMany")}</p>
    </div>
  );
}

export function SubjectPanel({ m }: { m: ResearchModel }) {
  const { chosen, groups } = m.view;
  if (!chosen || !groups) return null;
  const links: LinkActions = { openLink: m.actions.openLink, openCheckEnabled: m.view.openCheckEnabled, openEnabled: m.view.openEnabled };
  const heading = subjectLabel(chosen);
  return (
    <Panel data-ovix-panel="subject">
      <SubjectChoice subjects={m.state.subjects} index={m.state.index} onChoose={m.actions.chooseSubject} disabled={m.busy} />
      <h2 className="ovix-heading text-lg font-semibold" data-ovix-subject>
        {heading}
      </h2>
      {chosen.nextAction && <NextActionPanel m={m} action={chosen.nextAction} links={groups.next} linkActions={links} />}
      <LinkList links={groups.other} actions={links} />
      {groups.climb.length > 0 && (
        <div className="flex flex-col gap-2 rounded-box border border-base-300 p-3" data-ovix-panel="climb">
          <h3 className="font-semibold">{text("research.climbTitle")}</h3>
          <p className="text-sm">{text("research.climbHint")}</p>
          <LinkList links={groups.climb} actions={links} />
        </div>
      )}
      {groups.year.length > 0 && (
        <Collapsible summary={text("research.yearTitle")} data-ovix-panel="year">
          <p className="text-sm">
            <Marked text={text("research.yearHint")} />
          </p>
          <ul className="flex flex-col gap-2">
            {groups.year.map((link) => (
              <LinkButtons key={link.url + link.label} link={link} actions={links} check={false} />
            ))}
          </ul>
        </Collapsible>
      )}
      <p className="text-sm">
        <Marked
          text={text("research.foundSomething")}
          values={{
            documents: (
              <button type="button" className="link" onClick={m.actions.openDocuments}>
                {text("research.documentsLink")}
              </button>
            ),
          }}
        />
      </p>
    </Panel>
  );
}
