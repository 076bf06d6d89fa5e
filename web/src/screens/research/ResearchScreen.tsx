// The Find screen (composition only: state in useResearch, what is shown in model.ts).
import { ProjectPicker } from "../../ui/ProjectPicker";
import { ScreenPlaceholder } from "../../ui/ScreenPlaceholder";
import { HeaderPanel } from "./panels/HeaderPanel";
import { useResearch } from "./useResearch";

export function ResearchScreen() {
  const { view, chooseProject } = useResearch();
  return (
    <ScreenPlaceholder screen="research">
      <HeaderPanel heading={view.heading} />
      <ProjectPicker projectId={view.picker.projectId} onProjectChange={chooseProject} idPrefix={view.picker.idPrefix} />
    </ScreenPlaceholder>
  );
}
