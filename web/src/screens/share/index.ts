export { ShareScreen } from "./ShareScreen";
