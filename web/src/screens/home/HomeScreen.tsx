// The Home screen (composition only: state in useHome, what is shown in model.ts).
import { ProjectPicker } from "../../ui/ProjectPicker";
import { ScreenPlaceholder } from "../../ui/ScreenPlaceholder";
import { HeaderPanel } from "./panels/HeaderPanel";
import { useHome } from "./useHome";

export function HomeScreen() {
  const { view, chooseProject } = useHome();
  return (
    <ScreenPlaceholder screen="home">
      <HeaderPanel heading={view.heading} />
      <ProjectPicker projectId={view.picker.projectId} onProjectChange={chooseProject} idPrefix={view.picker.idPrefix} />
    </ScreenPlaceholder>
  );
}
