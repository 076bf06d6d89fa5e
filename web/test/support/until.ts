// Waiting for a state in a test: the page's work runs on promise jobs and on later tasks of the
// event loop (the run queue posts a background read a task after the last answer), so a test
// lets the loop turn until what it waits for holds, a bounded number of times.

/** One turn of the event loop: every promise job and every task queued before it have run. */
export const nextTask = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

/** Turns the event loop until `check` holds; fails naming `what` when it never does. */
export async function until(check: () => boolean, what: string, turns = 200): Promise<void> {
  for (let turn = 0; turn < turns; turn++) {
    if (check()) return;
    await nextTask();
  }
  if (!check()) throw new Error(`still waiting for ${what}`);
}
