export { ApproveScreen } from "./ApproveScreen";
