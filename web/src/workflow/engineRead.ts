// The one way a screen reads from the engine: a keyed read. The key names what is read (the
// command and what it is asked for, such as ["truth.review", projectId]); what the hook shows is
// always the answer of the current key, never an older key's late answer. A read of a key that is
// already out (in this screen or another) shares that one request. A read on opening and on a
// key change goes as a background read; a read again asked for by the user goes as the user's
// (and promotes a background read of the key that the page still holds). While a key is read
// again, its data stays, with the state "refreshing" beside it.
//
// KeyedRead is the plain logic (tested as a step table); useRead and useEngineRead are the hooks.
import { useEffect, useLayoutEffect, useState, useSyncExternalStore } from "react";
import { BACKGROUND, failureText, type RunOptions, type RunTicket, type RunTurn } from "../bridge/shellClient";
import type { EngineResponse, EngineResponseError } from "../bridge/types";
import { isBlank } from "../lib/text";

/** What a read is of; compared as its JSON text. */
export type ReadKey = readonly (string | number | boolean | null)[];

/**
 * "idle": no key; "reading": no data for the key yet, a read is out (or about to go);
 * "refreshing": the key's data is shown and read again; "read": the data is the key's last
 * answer; "failed": the key's last read was refused or failed (no data is shown).
 */
export type ReadState = "idle" | "reading" | "refreshing" | "read" | "failed";

/** Why a read has no data: the engine refused it, or the call itself failed. */
export type ReadFailure = { kind: "refused"; error: EngineResponseError | undefined } | { kind: "failed"; error: unknown };

export type ReadOutcome<T> = { kind: "read"; data: T } | ReadFailure;

/** The error line of a failed read: a refusal's message (else `refusedFallback`), a failure's text. */
export function readFailureText(failure: ReadFailure, refusedFallback: string): string {
  if (failure.kind === "failed") return failureText(failure.error);
  const message = failure.error?.message;
  return typeof message === "string" && !isBlank(message) ? message : refusedFallback;
}

/** The answer of an engine request as a read's outcome: `read` of its data, or its refusal. */
export function engineOutcome<T>(response: EngineResponse, read: (data: unknown) => T): ReadOutcome<T> {
  return response.ok ? { kind: "read", data: read(response.data) } : { kind: "refused", error: response.error };
}

// ---- requests out, shared by key ----------------------------------------------------------------

interface Flight {
  answer: Promise<unknown>;
  turn: RunTurn | null;
  /** What the request waits behind, while it waits (the run queue's word). */
  behind?: string;
  listeners: Set<(turn: RunTurn, behind?: string) => void>;
  ticket: RunTicket;
  /** The reads that wait for its answer; once none does, a request the queue still holds is dropped. */
  readers: Set<object>;
  /** Takes it out of the shared requests at once (a new read of its key sends a new one). */
  forget: () => void;
}

const flights = new Map<string, Flight>();

/** `reader` no longer waits for `flight`: when nobody does and the queue still holds it, it goes unposted. */
function leave(flight: Flight, reader: object): void {
  if (!flight.readers.delete(reader) || flight.readers.size > 0 || flight.ticket.drop === undefined) return;
  flight.forget();
  flight.ticket.drop();
}

/**
 * The request of `id` that is out, or a new one sent with `run`; `run.onTurn` hears its turns. A
 * `fresh` read sends a new one even when one is out, and that one is no longer joined.
 */
function flightOf(id: string, fetch: (run: RunOptions) => Promise<unknown>, run: RunOptions, fresh: boolean): Flight {
  let flight = fresh ? undefined : flights.get(id);
  if (flight === undefined) {
    const started: Flight = { answer: Promise.resolve(), turn: null, listeners: new Set(), ticket: {}, readers: new Set(), forget: () => {} };
    const tell = (turn: RunTurn, behind?: string) => {
      started.turn = turn;
      started.behind = behind;
      for (const listener of [...started.listeners]) listener(turn, behind);
    };
    flights.set(id, started);
    try {
      started.answer = fetch({ background: run.background, onTurn: tell, ticket: started.ticket });
    } catch (err) {
      started.answer = Promise.reject(err);
    }
    const forget = () => {
      if (flights.get(id) === started) flights.delete(id);
    };
    started.forget = forget;
    started.answer.then(forget, forget);
    flight = started;
  } else if (run.background !== true) {
    // The user now waits for it: a held background read goes at once.
    flight.ticket.promote?.();
  }
  const listener = run.onTurn;
  if (listener) {
    flight.listeners.add(listener);
    if (flight.turn !== null) listener(flight.turn, flight.behind);
  }
  return flight;
}

// ---- one read's state ---------------------------------------------------------------------------

export interface ReadView<T> {
  /** The key's JSON text; null without a key. */
  readonly id: string | null;
  readonly data: T | undefined;
  readonly state: ReadState;
  readonly failure: ReadFailure | null;
  /** The turn of the key's request that is out: "waiting" behind other runs, or "running". */
  readonly turn: RunTurn | null;
  /** While the request waits: what it waits behind (the run queue's word), if said. */
  readonly behind?: string;
  /** The user waits for the request out: it was read as the user's, or a re-read of the user's joined it. */
  readonly asked: boolean;
}

export function freshView<T>(id: string | null): ReadView<T> {
  return { id, data: undefined, state: id === null ? "idle" : "reading", failure: null, turn: null, asked: false };
}

export interface ReadSource<A, T> {
  /** Sends the request of the current key with the given kind. */
  fetch: (run: RunOptions) => Promise<A>;
  /** The outcome of an answer of the current key; `previous` is its data shown (answer it to keep it). */
  read: (answer: A, previous: T | undefined) => ReadOutcome<T>;
  /** Told each outcome drawn for the current key (not the dropped ones). */
  onOutcome?: (outcome: ReadOutcome<T>) => void;
  /**
   * An answer of the current key already at hand (one a cache keeps), or undefined. When its
   * outcome has data, a key starts with it drawn, and it stands in for the read on opening.
   */
  known?: () => A | undefined;
}

/** The state of one read: the current key, what is shown for it and the request out for it. */
export class KeyedRead<A, T> {
  private source: ReadSource<A, T>;
  private shown: ReadView<T>;
  private out: { flight: Flight; outcome: Promise<ReadOutcome<T> | null> } | null = null;
  private live = true;
  /** The known answer the current key started with, and whether its outcome was told. */
  private known: { id: string; outcome: ReadOutcome<T>; told: boolean } | null = null;
  private readonly listeners = new Set<() => void>();

  constructor(id: string | null, source: ReadSource<A, T>) {
    this.source = source;
    this.shown = this.start(id);
  }

  readonly view = (): ReadView<T> => this.shown;

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  /** What is read, as of the latest render. */
  setSource(source: ReadSource<A, T>): void {
    this.source = source;
  }

  /** Another key: what is shown starts afresh and the answer still out for the old key is dropped. */
  setKey(id: string | null): void {
    if (id === this.shown.id) return;
    this.release();
    this.show(this.start(id));
  }

  /** The answer out is no longer waited for here (a background read nobody else waits for is dropped). */
  private release(): void {
    const out = this.out;
    this.out = null;
    if (out !== null) leave(out.flight, this);
  }

  /** What a key shows before it is read: nothing, or the outcome of the answer known for it. */
  private start(id: string | null): ReadView<T> {
    this.known = null;
    const answer = id === null ? undefined : this.source.known?.();
    if (id === null || answer === undefined) return freshView(id);
    const outcome = this.outcomeOf(answer, undefined);
    if (outcome.kind !== "read") return freshView(id);
    this.known = { id, outcome, told: false };
    return { id, data: outcome.data, state: "read", failure: null, turn: null, asked: false };
  }

  /**
   * The read on opening and on a key change, as a background read. A key that started with a
   * known answer is not read: its outcome is told instead, once.
   */
  readonly open = (): void => {
    const known = this.known;
    if (known === null || known.id !== this.shown.id) {
      void this.read(BACKGROUND);
      return;
    }
    if (known.told) return;
    known.told = true;
    if (this.live) this.source.onOutcome?.(known.outcome);
  };

  /** Whether answers are drawn (false once the screen has gone). */
  setLive(live: boolean): void {
    this.live = live;
    if (!live) this.release();
  }

  /**
   * Reads the current key with the kind `run` gives (the user's when it says nothing), or joins
   * the read of it that is out. Answers the outcome once it is drawn; null without a key and when
   * the answer was dropped (the key changed, a newer read replaced it, the screen has gone).
   * `fresh`: what is read may have changed since the read out began, and nothing orders the two
   * (a call that is not an engine run): a new request goes, and the answer of the one out is
   * dropped.
   */
  readonly read = (run: RunOptions = {}, { fresh = false }: { fresh?: boolean } = {}): Promise<ReadOutcome<T> | null> => {
    const id = this.shown.id;
    if (id === null) return Promise.resolve(null);
    const flight = flightOf(id, this.source.fetch, run, fresh);
    const asked = run.background !== true;
    if (this.out?.flight === flight) {
      if (asked && !this.shown.asked) this.show({ ...this.shown, asked });
      return this.out.outcome;
    }
    const outcome = flight.answer.then(
      (answer) => this.settle(id, flight, { answer: answer as A }),
      (error: unknown) => this.settle(id, flight, { error }),
    );
    this.release();
    flight.readers.add(this);
    this.out = { flight, outcome };
    this.show({ ...this.shown, state: this.shown.data === undefined ? "reading" : "refreshing", failure: null, turn: flight.turn, behind: flight.behind, asked });
    flight.listeners.add((turn, behind) => {
      if (this.out?.flight === flight && this.shown.turn !== turn) this.show({ ...this.shown, turn, behind });
    });
    return outcome;
  };

  private settle(id: string, flight: Flight, result: { answer: A } | { error: unknown }): ReadOutcome<T> | null {
    if (this.out?.flight !== flight || this.shown.id !== id) return null;
    this.release();
    if (!this.live) return null;
    const outcome: ReadOutcome<T> = "error" in result ? { kind: "failed", error: result.error } : this.outcomeOf(result.answer, this.shown.data);
    this.show(
      outcome.kind === "read"
        ? { id, data: outcome.data, state: "read", failure: null, turn: null, asked: false }
        : { id, data: undefined, state: "failed", failure: outcome, turn: null, asked: false },
    );
    this.source.onOutcome?.(outcome);
    return outcome;
  }

  private outcomeOf(answer: A, previous: T | undefined): ReadOutcome<T> {
    try {
      return this.source.read(answer, previous);
    } catch (error) {
      return { kind: "failed", error };
    }
  }

  private show(next: ReadView<T>): void {
    this.shown = next;
    for (const listener of [...this.listeners]) listener();
  }
}

// ---- the hooks ----------------------------------------------------------------------------------

export interface EngineRead<T> {
  /** The current key's data; undefined before its first answer and after a failed read. */
  data: T | undefined;
  state: ReadState;
  failure: ReadFailure | null;
  turn: RunTurn | null;
  /** While the read waits: what it waits behind (see ReadView.behind). */
  behind?: string;
  /** The user waits for the read out (see ReadView.asked): a screen busy while it waits checks it. */
  asked: boolean;
  /**
   * Reads the current key again: as the user's unless `run` says otherwise (pass a step's `run`
   * so that the screen's run line says when it waits). Answers the outcome, or null when dropped.
   */
  reread: (run?: RunOptions, options?: { fresh?: boolean }) => Promise<ReadOutcome<T> | null>;
}

export interface ReadOptions<A, T> {
  /** Told every outcome drawn for the current key: put it on the screen's lines there. */
  onOutcome?: (outcome: ReadOutcome<T>) => void;
  /** An answer of the current key already at hand (see ReadSource.known). */
  known?: () => A | undefined;
}

/**
 * Reads `key` with `fetch` whenever the key changes (a background read; nothing without a key),
 * and answers what is shown for the current key. `read` turns an answer into the outcome; it may
 * answer the data it is given as `previous` to keep that very object (an unchanged answer then
 * changes nothing downstream). `fetch`, `read` and `onOutcome` are taken as of the latest render.
 */
export function useRead<A, T>(
  key: ReadKey | null,
  fetch: (run: RunOptions) => Promise<A>,
  read: (answer: A, previous: T | undefined) => ReadOutcome<T>,
  options: ReadOptions<A, T> = {},
): EngineRead<T> {
  const id = key === null ? null : JSON.stringify(key);
  const { onOutcome, known } = options;
  const [slot] = useState(() => new KeyedRead<A, T>(id, { fetch, read, onOutcome, known }));
  useLayoutEffect(() => {
    slot.setSource({ fetch, read, onOutcome, known });
  });
  useLayoutEffect(() => slot.setKey(id), [slot, id]);
  useEffect(() => {
    slot.setLive(true);
    return () => slot.setLive(false);
  }, [slot]);
  // Strict mode runs this twice: the second read joins the first one's request (or, for a known
  // answer, tells nothing again).
  useEffect(() => {
    if (id !== null) slot.open();
  }, [slot, id]);
  // The build's prerender and the render that takes it over draw the key as not read yet: an
  // answer at hand (a kept listing) is drawn in the render right after.
  const [unread] = useState(() => {
    const first = slot.view();
    return first.data === undefined ? first : freshView<T>(id);
  });
  const view = useSyncExternalStore(slot.subscribe, slot.view, () => unread);
  // Drawn for a new key before its effects have run: nothing of the old key is shown.
  const shown = view.id === id ? view : freshView<T>(id);
  return { data: shown.data, state: shown.state, failure: shown.failure, turn: shown.turn, behind: shown.behind, asked: shown.asked, reread: slot.read };
}

/** useRead of an engine request: `send` is the builder, `read` the reader of an `ok` answer's data. */
export function useEngineRead<T>(
  key: ReadKey | null,
  send: (run: RunOptions) => Promise<EngineResponse>,
  read: (data: unknown) => T,
  options: ReadOptions<EngineResponse, T> = {},
): EngineRead<T> {
  return useRead<EngineResponse, T>(key, send, (response) => engineOutcome(response, read), options);
}
