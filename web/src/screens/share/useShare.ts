// State, engine calls and late-answer guards of the Share screen. While it is a placeholder
// it holds nothing: it shows its heading only.
import { shareView } from "./model";

export function useShare() {
  return { view: shareView() };
}
