// One error line, one status line and one busy flag per screen.
import { useCallback, useRef, useState } from "react";
import { failureText } from "../bridge/shellClient";

export interface ScreenLines {
  error: string;
  status: string;
  busy: boolean;
  setError: (text: string) => void;
  setStatus: (text: string) => void;
  /** Runs one action: clears both lines, holds the busy flag, and turns a failure into the error line. */
  run: (action: () => Promise<void>) => Promise<void>;
}

export function useScreenLines(): ScreenLines {
  const [error, setError] = useState("");
  const [status, setStatus] = useState("");
  const [busy, setBusy] = useState(false);
  const running = useRef(0);
  const run = useCallback(async (action: () => Promise<void>) => {
    setError("");
    setStatus("");
    running.current++;
    setBusy(true);
    try {
      await action();
    } catch (err) {
      setError(failureText(err));
    } finally {
      running.current--;
      if (running.current === 0) setBusy(false);
    }
  }, []);
  return { error, status, busy, setError, setStatus, run };
}
