// The Approve screen (composition only: state in useApprove, what is shown in model.ts).
import { ProjectPicker } from "../../ui/ProjectPicker";
import { ScreenPlaceholder } from "../../ui/ScreenPlaceholder";
import { HeaderPanel } from "./panels/HeaderPanel";
import { useApprove } from "./useApprove";

export function ApproveScreen() {
  const { view, chooseProject } = useApprove();
  return (
    <ScreenPlaceholder screen="approve">
      <HeaderPanel heading={view.heading} />
      <ProjectPicker projectId={view.picker.projectId} onProjectChange={chooseProject} idPrefix={view.picker.idPrefix} />
    </ScreenPlaceholder>
  );
}
