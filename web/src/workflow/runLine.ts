// What a screen's status line says while one of the screen's own engine runs is out: what it
// waits for while the run is queued behind other runs (in the page's words for the engine command
// ahead, else that it waits for another task), then the screen's own words for what the run does. When the answer comes the line is the screen's own status again.
import { useCallback, useRef, useState } from "react";
import type { RunOptions } from "../bridge/shellClient";
import { englishTexts, text } from "../texts";

/** The line of a run waiting behind the engine command `behind` (another task when not known). */
export function waitingLine(behind: string | undefined): string {
  const key = `workflow.waitingFor.${behind ?? ""}`;
  return text(behind !== undefined && Object.hasOwn(englishTexts, key) ? key : "workflow.waitingForRun");
}

/**
 * Says `doing` while `call` runs. `call` gets the options to send each of its engine requests
 * with (the user's, each telling its turn), so that every request it sends, also after an
 * `await`, moves the line to "waiting" while it waits behind other runs and back when it runs.
 */
export type DuringRun = <T>(doing: string, call: (run: RunOptions) => Promise<T>) => Promise<T>;

/**
 * Answers the line to show in place of the screen's status (null when no run of the screen is
 * out) and `during`. Only the latest run of the screen speaks.
 */
export function useRunLine(): [line: string | null, during: DuringRun] {
  const [line, setLine] = useState<string | null>(null);
  const latest = useRef(0);
  const during = useCallback<DuringRun>((doing, call) => {
    const run = ++latest.current;
    const show = (shown: string | null) => {
      if (latest.current === run) setLine(shown);
    };
    show(doing);
    const options: RunOptions = { onTurn: (turn, behind) => show(turn === "waiting" ? waitingLine(behind) : doing) };
    try {
      return call(options).finally(() => show(null));
    } catch (err) {
      show(null);
      throw err;
    }
  }, []);
  return [line, during];
}
