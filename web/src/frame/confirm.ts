// Before each gated action the page asks one blocking yes/no question and goes on only on Yes.
import { askYesNo } from "../bridge/platform";

/**
 * Asks the question; on Yes runs the action and answers its result, on No (or a closed box)
 * answers undefined without running anything: nothing is sent and no token is fetched.
 */
export async function confirmThen<T>(question: string, action: () => Promise<T>): Promise<T | undefined> {
  if (!(await askYesNo(question))) return undefined;
  return action();
}
