export { TreeScreen } from "./TreeScreen";
