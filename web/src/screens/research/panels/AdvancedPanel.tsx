// The collapsed Advanced area: the citizenship checklist, the document pipeline, the
// handwriting practice and, last, the practice tools.
import { text } from "../../../texts";
import { Collapsible } from "../../../ui/Controls";
import { CitizenshipPanel } from "../checklist";
import type { ResearchModel } from "../useResearch";
import { HandwritingPanel } from "./HandwritingPanel";
import { PipelinePanel } from "./PipelinePanel";
import { PracticeToolsPanel } from "./PracticeToolsPanel";

export function AdvancedPanel({ m }: { m: ResearchModel }) {
  return (
    <Collapsible summary={text("research.advancedTitle")} data-ovix-panel="advanced">
      <CitizenshipPanel shared={m.shared} />
      <PipelinePanel m={m} />
      <HandwritingPanel m={m} />
      <PracticeToolsPanel m={m} />
    </Collapsible>
  );
}
