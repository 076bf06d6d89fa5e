// State, engine calls and late-answer guards of the Approve screen. While it is a placeholder
// it holds only the frame's project, which the picker changes.
import { useFrame } from "../../frame/frameContext";
import { approveView } from "./model";

export function useApprove() {
  const { projectId, setProject } = useFrame();
  return { view: approveView(projectId), chooseProject: setProject };
}
