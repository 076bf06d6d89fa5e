// State, engine calls and late-answer guards of the Home screen. While it is a placeholder
// it holds only the frame's project, which the picker changes.
import { useFrame } from "../../frame/frameContext";
import { homeView } from "./model";

export function useHome() {
  const { projectId, setProject } = useFrame();
  return { view: homeView(projectId), chooseProject: setProject };
}
