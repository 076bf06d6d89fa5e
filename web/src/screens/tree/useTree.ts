// State, engine calls and late-answer guards of the Tree screen. While it is a placeholder
// it holds only the frame's project, which the picker changes.
import { useFrame } from "../../frame/frameContext";
import { treeView } from "./model";

export function useTree() {
  const { projectId, setProject } = useFrame();
  return { view: treeView(projectId), chooseProject: setProject };
}
