// The page's one road into the desktop program: a WebKit script message handler named "ovix"
// that answers every message with one reply object, and shell events delivered as DOM events.
import { text } from "../texts";

/** What the shell answers for one call. */
export type ShellReply = { ok: true; value: unknown } | { ok: false; error: string };

export interface ShellMessage {
  cmd: string;
  args: Record<string, unknown>;
}

interface MessageHandlerWithReply {
  postMessage(message: ShellMessage): Promise<unknown>;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: { ovix?: MessageHandlerWithReply } };
  }
}

/** The DOM event through which the shell delivers its events to the page. */
export const SHELL_EVENT = "ovix-shell:event";

export interface ShellEventDetail {
  event: string;
  id: number;
  payload: unknown;
}

function messageHandler(): MessageHandlerWithReply {
  const handler = window.webkit?.messageHandlers?.ovix;
  if (!handler) throw new Error(text("bridge.unavailable"));
  return handler;
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/**
 * Calls a command of the desktop program. Resolves with the command's answer; a command that
 * answers an error rejects with that error text (a string); a failure of the bridge itself
 * rejects with an Error.
 */
export async function invoke<T = unknown>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  const reply = await messageHandler().postMessage({ cmd, args });
  if (isRecord(reply)) {
    if (reply.ok === true) return reply.value as T;
    if (reply.ok === false) {
      // Rejecting with the text itself is the contract the screens rely on.
      throw typeof reply.error === "string" ? reply.error : String(reply.error);
    }
  }
  throw new Error(text("bridge.malformedReply", { cmd }));
}

export type EventHandler<P = unknown> = (payload: P) => void;
export type Unlisten = () => Promise<void>;

const handlers = new Map<number, { event: string; handler: EventHandler }>();
let dispatcherInstalled = false;

function installDispatcher(): void {
  if (dispatcherInstalled) return;
  dispatcherInstalled = true;
  window.addEventListener(SHELL_EVENT, (e: Event) => {
    const detail = (e as CustomEvent<unknown>).detail;
    if (!isRecord(detail) || typeof detail.id !== "number" || typeof detail.event !== "string") return;
    const entry = handlers.get(detail.id);
    if (!entry || entry.event !== detail.event) return;
    try {
      entry.handler(detail.payload);
    } catch (err) {
      console.error(`handler of ${detail.event} failed`, err);
    }
  });
}

/**
 * Subscribes to a shell event (for example "ovix://drag-drop"). Resolves with a function that
 * ends the subscription.
 */
export async function listen<P = unknown>(event: string, handler: EventHandler<P>): Promise<Unlisten> {
  installDispatcher();
  const id = await invoke<number>("plugin:event|listen", { event });
  handlers.set(id, { event, handler: handler as EventHandler });
  let live = true;
  return async () => {
    if (!live) return;
    live = false;
    handlers.delete(id);
    await invoke<null>("plugin:event|unlisten", { event, eventId: id });
  };
}
