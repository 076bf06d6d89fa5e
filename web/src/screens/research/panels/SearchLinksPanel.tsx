// "Search links": building the links from the saved note, and the sample-line checklist.
import { text } from "../../../texts";
import { ActionButton, Panel } from "../../../ui/Controls";
import type { ResearchModel } from "../useResearch";
import { Marked } from "../../../ui/Marked";

export function SearchLinksPanel({ m }: { m: ResearchModel }) {
  const hasSubjects = m.state.subjects.length > 0;
  return (
    <Panel heading={text("research.linksTitle")} data-ovix-panel="links">
      <p className="text-sm">{text("research.linksLede")}</p>
      <p className="text-sm">
        <Marked text={text("research.openCheckHint")} />
      </p>
      {hasSubjects && <p className="text-sm opacity-80">{text("research.antenatiEmptyHint")}</p>}
      <div className="flex flex-wrap gap-2">
        <ActionButton
          tone="primary"
          busy={m.isRunning("build")}
          disabled={m.busy}
          aria-label={text(hasSubjects ? "research.rebuildAria" : "research.buildAria")}
          onClick={() => void m.actions.build()}
        >
          {text(hasSubjects ? "research.rebuild" : "research.build")}
        </ActionButton>
        <ActionButton busy={m.isRunning("sampleLines")} disabled={m.busy} onClick={() => void m.actions.checkSampleLines()}>
          {text("research.checkSampleLines")}
        </ActionButton>
        {m.state.showDocuments && (
          <ActionButton onClick={m.actions.openDocuments}>{text("research.openDocuments")}</ActionButton>
        )}
      </div>
    </Panel>
  );
}
