import { ProjectPicker } from "../../frame/ProjectPicker";
import { ScreenPlaceholder } from "../../ui/ScreenPlaceholder";
import type { FindScreenProps } from "../types";

export function FindScreen({ projectId, onProjectChange }: FindScreenProps) {
  return (
    <ScreenPlaceholder screen="research" title="Find">
      <ProjectPicker projectId={projectId} onProjectChange={onProjectChange} idPrefix="research" />
    </ScreenPlaceholder>
  );
}
