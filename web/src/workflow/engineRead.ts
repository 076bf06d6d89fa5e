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
  listeners: Set<(turn: RunTurn) => void>;
  ticket: RunTicket;
}

const flights = new Map<string, Flight>();

/** The request of `id` that is out, or a new one sent with `run`; `run.onTurn` hears its turns. */
function flightOf(id: string, fetch: (run: RunOptions) => Promise<unknown>, run: RunOptions): Flight {
  let flight = flights.get(id);
  if (flight === undefined) {
    const started: Flight = { answer: Promise.resolve(), turn: null, listeners: new Set(), ticket: {} };
    const tell = (turn: RunTurn) => {
      started.turn = turn;
      for (const listener of [...started.listeners]) listener(turn);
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
    started.answer.then(forget, forget);
    flight = started;
  } else if (run.background !== true) {
    // The user now waits for it: a held background read goes at once.
    flight.ticket.promote?.();
  }
  const listener = run.onTurn;
  if (listener) {
    flight.listeners.add(listener);
    if (flight.turn !== null) listener(flight.turn);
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
}

/** The state of one read: the current key, what is shown for it and the request out for it. */
export class KeyedRead<A, T> {
  private source: ReadSource<A, T>;
  private shown: ReadView<T>;
  private out: { flight: Flight; outcome: Promise<ReadOutcome<T> | null> } | null = null;
  private live = true;
  private readonly listeners = new Set<() => void>();

  constructor(id: string | null, source: ReadSource<A, T>) {
    this.shown = freshView(id);
    this.source = source;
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
    this.out = null;
    this.show(freshView(id));
  }

  /** Whether answers are drawn (false once the screen has gone). */
  setLive(live: boolean): void {
    this.live = live;
  }

  /**
   * Reads the current key with the kind `run` gives (the user's when it says nothing), or joins
   * the read of it that is out. Answers the outcome once it is drawn; null without a key and when
   * the answer was dropped (the key changed, a newer read replaced it, the screen has gone).
   */
  readonly read = (run: RunOptions = {}): Promise<ReadOutcome<T> | null> => {
    const id = this.shown.id;
    if (id === null) return Promise.resolve(null);
    const flight = flightOf(id, this.source.fetch, run);
    const asked = run.background !== true;
    if (this.out?.flight === flight) {
      if (asked && !this.shown.asked) this.show({ ...this.shown, asked });
      return this.out.outcome;
    }
    const outcome = flight.answer.then(
      (answer) => this.settle(id, flight, { answer: answer as A }),
      (error: unknown) => this.settle(id, flight, { error }),
    );
    this.out = { flight, outcome };
    this.show({ ...this.shown, state: this.shown.data === undefined ? "reading" : "refreshing", failure: null, turn: flight.turn, asked });
    flight.listeners.add((turn) => {
      if (this.out?.flight === flight && this.shown.turn !== turn) this.show({ ...this.shown, turn });
    });
    return outcome;
  };

  private settle(id: string, flight: Flight, result: { answer: A } | { error: unknown }): ReadOutcome<T> | null {
    if (this.out?.flight !== flight || this.shown.id !== id) return null;
    this.out = null;
    if (!this.live) return null;
    let outcome: ReadOutcome<T>;
    if ("error" in result) outcome = { kind: "failed", error: result.error };
    else {
      try {
        outcome = this.source.read(result.answer, this.shown.data);
      } catch (error) {
        outcome = { kind: "failed", error };
      }
    }
    this.show(
      outcome.kind === "read"
        ? { id, data: outcome.data, state: "read", failure: null, turn: null, asked: false }
        : { id, data: undefined, state: "failed", failure: outcome, turn: null, asked: false },
    );
    this.source.onOutcome?.(outcome);
    return outcome;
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
  /** The user waits for the read out (see ReadView.asked): a screen busy while it waits checks it. */
  asked: boolean;
  /**
   * Reads the current key again: as the user's unless `run` says otherwise (pass a step's `run`
   * so that the screen's run line says when it waits). Answers the outcome, or null when dropped.
   */
  reread: (run?: RunOptions) => Promise<ReadOutcome<T> | null>;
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
  options: { onOutcome?: (outcome: ReadOutcome<T>) => void } = {},
): EngineRead<T> {
  const id = key === null ? null : JSON.stringify(key);
  const [slot] = useState(() => new KeyedRead<A, T>(id, { fetch, read, onOutcome: options.onOutcome }));
  const { onOutcome } = options;
  useLayoutEffect(() => {
    slot.setSource({ fetch, read, onOutcome });
  });
  useLayoutEffect(() => slot.setKey(id), [slot, id]);
  useEffect(() => {
    slot.setLive(true);
    return () => slot.setLive(false);
  }, [slot]);
  // Strict mode runs this twice: the second read joins the first one's request.
  useEffect(() => {
    if (id !== null) void slot.read(BACKGROUND);
  }, [slot, id]);
  const view = useSyncExternalStore(slot.subscribe, slot.view);
  // Drawn for a new key before its effects have run: nothing of the old key is shown.
  const shown = view.id === id ? view : freshView<T>(id);
  return { data: shown.data, state: shown.state, failure: shown.failure, turn: shown.turn, asked: shown.asked, reread: slot.read };
}

/** useRead of an engine request: `send` is the builder, `read` the reader of an `ok` answer's data. */
export function useEngineRead<T>(
  key: ReadKey | null,
  send: (run: RunOptions) => Promise<EngineResponse>,
  read: (data: unknown) => T,
  options: { onOutcome?: (outcome: ReadOutcome<T>) => void } = {},
): EngineRead<T> {
  return useRead<EngineResponse, T>(key, send, (response) => engineOutcome(response, read), options);
}
