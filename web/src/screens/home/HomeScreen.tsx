import { ProjectPicker } from "../../frame/ProjectPicker";
import { ScreenPlaceholder } from "../../ui/ScreenPlaceholder";
import type { HomeScreenProps } from "../types";

export function HomeScreen({ projectId, onProjectChange }: HomeScreenProps) {
  return (
    <ScreenPlaceholder screen="home" title="Home">
      <ProjectPicker projectId={projectId} onProjectChange={onProjectChange} idPrefix="home" />
    </ScreenPlaceholder>
  );
}
