// State, engine calls and late-answer guards of the Find screen. While it is a placeholder
// it holds only the frame's project, which the picker changes.
import { useFrame } from "../../frame/frameContext";
import { researchView } from "./model";

export function useResearch() {
  const { projectId, setProject } = useFrame();
  return { view: researchView(projectId), chooseProject: setProject };
}
