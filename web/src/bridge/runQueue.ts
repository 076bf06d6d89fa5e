// The page's side of the program's engine runs, which the program serves one at a time: which
// calls are out (posted, not answered yet) and in which order, and when a call is posted.
//
// A call the user asked for is posted at once. A background call (a read the user did not ask
// for) waits here until nothing else is out, and background calls are posted one at a time: so
// the user's call waits at most for the one background run already in the program.
//
// A background call is posted a moment after the last call out has answered (the next task of
// the page's event loop), so that an action of several calls in a row posts its next call first.
//
// A caller may be told its turn: "waiting" while calls posted before it are still out, "running"
// once all of them have answered (the program then serves it, or is about to). "waiting" comes
// with what the call waits behind: the name its caller gave the call the program serves first
// (for an engine request, its command), for words that say what is being waited for.

export type RunTurn = "waiting" | "running";

export interface RunOptions {
  /** A read the user did not ask for: held until nothing else is out. */
  background?: boolean;
  /**
   * Told "waiting" and "running" as the call's turn changes (each at most once, in that order);
   * "waiting" with the name of the call it waits behind (undefined when that one has none).
   */
  onTurn?: (turn: RunTurn, behind?: string) => void;
  /** Lets the caller make this background call the user's while it is held (see RunTicket). */
  ticket?: RunTicket;
}

/**
 * A caller's hold on a background call: while the queue holds the call, `promote` is set, and
 * calling it posts the call at once as the user's (the user now waits for what it reads); `drop`
 * is set too, and calling it takes the call out of the queue unposted (nobody wants what it reads
 * any more): its caller is rejected with a `RunDropped`. Once the call is posted, both are gone.
 */
export interface RunTicket {
  promote?: () => void;
  drop?: () => void;
}

/** The rejection of a held background call that its caller dropped before it was posted. */
export class RunDropped extends Error {
  constructor() {
    super("dropped before it was posted");
    this.name = "RunDropped";
  }
}

interface Entry {
  /** The name the caller gave the call. */
  what?: string;
  background: boolean;
  onTurn?: (turn: RunTurn, behind?: string) => void;
  ticket?: RunTicket;
  told?: RunTurn;
  start: () => void;
}

export interface RunQueue {
  /** Sends the call in its turn; `what` names it to the calls that wait behind it. */
  submit<T>(send: () => Promise<T>, options?: RunOptions, what?: string): Promise<T>;
  /** How many calls are out and how many background calls wait to be posted. */
  counts(): { out: number; held: number };
}

/** `later` runs a function on a later task of the event loop (setTimeout by default). */
export function createRunQueue(later: (run: () => void) => void = (run) => setTimeout(run, 0)): RunQueue {
  const out: Entry[] = [];
  const held: Entry[] = [];
  let pumping = false;

  const tell = (entry: Entry, turn: RunTurn) => {
    if (entry.told === turn || entry.told === "running") return;
    entry.told = turn;
    try {
      // The call ahead: the first one out, else (a background read about to go) the first held.
      entry.onTurn?.(turn, turn === "waiting" ? (out.at(0) ?? held.at(0))?.what : undefined);
    } catch (err) {
      console.error("turn listener failed", err);
    }
  };

  const pump = () => {
    pumping = false;
    const next = out.length === 0 ? held.shift() : undefined;
    if (next) post(next);
  };

  const answered = (entry: Entry) => {
    const at = out.indexOf(entry);
    if (at >= 0) out.splice(at, 1);
    const first = out.at(0);
    if (first) tell(first, "running");
    else if (held.length > 0 && !pumping) {
      pumping = true;
      later(pump);
    }
  };

  const post = (entry: Entry) => {
    if (entry.ticket) {
      delete entry.ticket.promote;
      delete entry.ticket.drop;
    }
    out.push(entry);
    tell(entry, out.length === 1 ? "running" : "waiting");
    entry.start();
  };

  const submit = <T>(send: () => Promise<T>, options: RunOptions = {}, what?: string): Promise<T> =>
    new Promise<T>((resolve, reject) => {
      const entry: Entry = {
        what,
        background: options.background === true,
        onTurn: options.onTurn,
        ticket: options.ticket,
        start: () => {
          let call: Promise<T>;
          try {
            call = send();
          } catch (err) {
            call = Promise.reject(err);
          }
          call.then(
            (value) => {
              answered(entry);
              resolve(value);
            },
            (err: unknown) => {
              answered(entry);
              reject(err);
            },
          );
        },
      };
      if (!entry.background) return post(entry);
      if (out.length === 0 && held.length === 0) return post(entry);
      held.push(entry);
      if (entry.ticket) {
        entry.ticket.promote = () => {
          const at = held.indexOf(entry);
          if (at < 0) return;
          held.splice(at, 1);
          entry.background = false;
          post(entry);
        };
        entry.ticket.drop = () => {
          const at = held.indexOf(entry);
          if (at < 0) return;
          held.splice(at, 1);
          if (entry.ticket) {
            delete entry.ticket.promote;
            delete entry.ticket.drop;
          }
          reject(new RunDropped());
        };
      }
      tell(entry, "waiting");
    });

  return { submit, counts: () => ({ out: out.length, held: held.length }) };
}
