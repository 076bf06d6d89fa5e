// State, engine calls and late-answer guards of the Documents screen. While it is a placeholder
// it holds only the frame's project, which the picker changes.
import { useFrame } from "../../frame/frameContext";
import { inboxView } from "./model";

export function useInbox() {
  const { projectId, setProject } = useFrame();
  return { view: inboxView(projectId), chooseProject: setProject };
}
