// "Search links": building the links from the saved note, and the sample-line checklist.
import { useId } from "react";
import { text } from "../../../texts";
import { ActionButton, Panel } from "../../../ui/Controls";
import type { ResearchModel } from "../useResearch";
import { Marked } from "../../../ui/Marked";

export function SearchLinksPanel({ m }: { m: ResearchModel }) {
  const hasSubjects = m.state.subjects.length > 0;
  // Once links exist the button reads "Rebuild links", which is also its name (a speech user says
  // what they see); the longer wording is its description.
  const rebuildId = useId();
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
          aria-describedby={hasSubjects ? rebuildId : undefined}
          onClick={() => void m.actions.build()}
        >
          {text(hasSubjects ? "research.rebuild" : "research.build")}
        </ActionButton>
        {hasSubjects && (
          <span id={rebuildId} className="sr-only">
            {text("research.rebuildAria")}
          </span>
        )}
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
