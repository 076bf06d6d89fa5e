import { ProjectPicker } from "../../frame/ProjectPicker";
import { ScreenPlaceholder } from "../../ui/ScreenPlaceholder";
import type { DocumentsScreenProps } from "../types";

export function DocumentsScreen({ projectId, onProjectChange }: DocumentsScreenProps) {
  return (
    <ScreenPlaceholder screen="inbox" title="Documents">
      <ProjectPicker projectId={projectId} onProjectChange={onProjectChange} idPrefix="inbox" />
    </ScreenPlaceholder>
  );
}
