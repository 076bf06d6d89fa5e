import { ProjectPicker } from "../../frame/ProjectPicker";
import { ScreenPlaceholder } from "../../ui/ScreenPlaceholder";
import type { TreeScreenProps } from "../types";

export function TreeScreen({ projectId, onProjectChange }: TreeScreenProps) {
  return (
    <ScreenPlaceholder screen="tree" title="Tree">
      <ProjectPicker projectId={projectId} onProjectChange={onProjectChange} idPrefix="tree" />
    </ScreenPlaceholder>
  );
}
