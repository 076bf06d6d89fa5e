export { ResearchScreen } from "./ResearchScreen";
