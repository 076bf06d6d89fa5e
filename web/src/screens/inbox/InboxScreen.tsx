// The Documents screen (composition only: state in useInbox, what is shown in model.ts).
import { ProjectPicker } from "../../ui/ProjectPicker";
import { ScreenPlaceholder } from "../../ui/ScreenPlaceholder";
import { HeaderPanel } from "./panels/HeaderPanel";
import { useInbox } from "./useInbox";

export function InboxScreen() {
  const { view, chooseProject } = useInbox();
  return (
    <ScreenPlaceholder screen="inbox">
      <HeaderPanel heading={view.heading} />
      <ProjectPicker projectId={view.picker.projectId} onProjectChange={chooseProject} idPrefix={view.picker.idPrefix} />
    </ScreenPlaceholder>
  );
}
