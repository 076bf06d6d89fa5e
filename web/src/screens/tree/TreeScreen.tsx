// The Tree screen (composition only: state in useTree, what is shown in model.ts).
import { ProjectPicker } from "../../ui/ProjectPicker";
import { ScreenPlaceholder } from "../../ui/ScreenPlaceholder";
import { HeaderPanel } from "./panels/HeaderPanel";
import { useTree } from "./useTree";

export function TreeScreen() {
  const { view, chooseProject } = useTree();
  return (
    <ScreenPlaceholder screen="tree">
      <HeaderPanel heading={view.heading} />
      <ProjectPicker projectId={view.picker.projectId} onProjectChange={chooseProject} idPrefix={view.picker.idPrefix} />
    </ScreenPlaceholder>
  );
}
