export { SecretsScreen } from "./SecretsScreen";
