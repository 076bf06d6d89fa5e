// The Find screen (composition only: state in useResearch, what is shown in model.ts).
import { ProjectPicker } from "../../ui/ProjectPicker";
import { AdvancedPanel } from "./panels/AdvancedPanel";
import { BottomPanel } from "./panels/BottomPanel";
import { FindChecklistPanel } from "./panels/FindChecklistPanel";
import { GuidesPanel } from "./panels/GuidesPanel";
import { HeaderPanel } from "./panels/HeaderPanel";
import { SearchLinksPanel } from "./panels/SearchLinksPanel";
import { SubjectPanel } from "./panels/SubjectPanel";
import { useResearch } from "./useResearch";

export function ResearchScreen() {
  const m = useResearch();
  return (
    <section className="flex min-w-0 flex-col gap-3" data-ovix-screen-body="research">
      <HeaderPanel />
      <ProjectPicker projectId={m.projectId} onProjectChange={m.chooseProject} idPrefix="research" disabled={m.busy} />
      <SearchLinksPanel m={m} />
      <FindChecklistPanel rows={m.state.checklistRows} error={m.state.checklistError} />
      <SubjectPanel m={m} />
      <GuidesPanel />
      <AdvancedPanel m={m} />
      <BottomPanel m={m} />
    </section>
  );
}
