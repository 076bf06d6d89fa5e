import { ProjectPicker } from "../../frame/ProjectPicker";
import { ScreenPlaceholder } from "../../ui/ScreenPlaceholder";
import type { ApproveScreenProps } from "../types";

export function ApproveScreen({ projectId, onProjectChange }: ApproveScreenProps) {
  return (
    <ScreenPlaceholder screen="approve" title="Approve">
      <ProjectPicker projectId={projectId} onProjectChange={onProjectChange} idPrefix="approve" />
    </ScreenPlaceholder>
  );
}
