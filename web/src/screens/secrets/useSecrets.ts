// State, engine calls and late-answer guards of the Secrets screen. While it is a placeholder
// it holds nothing: it shows its heading only.
import { secretsView } from "./model";

export function useSecrets() {
  return { view: secretsView() };
}
