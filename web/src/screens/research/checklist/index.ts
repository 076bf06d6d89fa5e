export { CitizenshipPanel } from "./CitizenshipPanel";
