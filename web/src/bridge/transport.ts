// The page's one road into the desktop program: a WebKit script message handler named "ovix"
// that answers every message with the JSON text of one reply object, and shell events delivered
// as DOM events. The reply comes as text because WebKit builds a large value from a string far
// faster than from JSON text turned into a script value on the program's side.
import { text } from "../texts";
import replyLimit from "../texts/replyLimit.json";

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
 * How deeply the program lets arrays and objects nest in a message ({cmd, args} is one level,
 * so the arguments may nest one level less). A deeper message is refused there; one far deeper
 * may never reach it at all, so the page refuses it before posting.
 */
export const MAX_MESSAGE_DEPTH = 256;

/**
 * How deeply arrays and objects nest in a value: 0 for a scalar, 1 for an empty array or object.
 * Counting stops once it passes `limit` (the answer is then limit + 1), and a value that holds
 * itself counts as deeper than any limit. It keeps its own stack, so no depth of value can
 * overflow the script's.
 */
export function nestingDepth(value: unknown, limit: number): number {
  const isNode = (v: unknown): v is object => typeof v === "object" && v !== null;
  if (!isNode(value)) return 0;
  interface Level {
    node: object;
    children: unknown[];
    next: number;
    height: number;
  }
  const heights = new Map<object, number>(); // of the nodes counted so far, shared ones once
  const onPath = new Set<object>();
  const path: Level[] = [];
  const enter = (node: object) => {
    path.push({ node, children: Object.values(node), next: 0, height: 1 });
    onPath.add(node);
  };
  enter(value);
  for (let top = path.at(-1); top !== undefined; top = path.at(-1)) {
    if (top.next < top.children.length) {
      const child = top.children[top.next++];
      if (!isNode(child)) continue;
      if (onPath.has(child)) return limit + 1;
      const known = heights.get(child);
      if (known === undefined) {
        if (path.length + 1 > limit) return limit + 1;
        enter(child);
      } else {
        if (path.length + known > limit) return limit + 1;
        top.height = Math.max(top.height, known + 1);
      }
      continue;
    }
    path.pop();
    onPath.delete(top.node);
    heights.set(top.node, top.height);
    const parent = path.at(-1);
    if (parent) parent.height = Math.max(parent.height, top.height + 1);
  }
  return heights.get(value) ?? 1;
}

/**
 * The largest reply the page reads, in bytes of its JSON text in UTF-8. A larger one is refused
 * before it is parsed: parsing and holding it would take the window's memory and time for
 * longer than a user waits. The program counts the same bytes and refuses a larger reply itself,
 * before it builds it, with the same line; both take the bound and the line from
 * texts/replyLimit.json. The largest answers the page must take stay well below it: 100,000
 * suggestions of Approve are about 29 MB, the status of a 200,000-person tree about 11 MB (its
 * parse takes well under a second in the web view).
 */
export const MAX_REPLY_BYTES: number = replyLimit.maxReplyBytes;

/** The bytes of a text in UTF-8. */
function utf8Bytes(text: string): number {
  let bytes = text.length;
  for (let i = 0; i < text.length; i++) {
    const unit = text.charCodeAt(i);
    if (unit >= 0xd800 && unit <= 0xdbff) i++; // a pair: 4 bytes for its 2 units
    if (unit >= 0x80) bytes += unit >= 0x800 ? 2 : 1;
  }
  return bytes;
}

const tenths = (count: number) => `${Math.floor(count / 10)}.${count % 10}`;

/**
 * Megabytes (10^6 bytes) with one decimal, rounded up, so that a size above a limit never reads
 * as the limit: 32,000,001 bytes are "32.1".
 */
export function megabytesRoundedUp(bytes: number): string {
  return tenths(Math.ceil(bytes / 100_000));
}

/** A limit in megabytes, rounded down: whole megabytes without a decimal ("32"), else one decimal. */
export function megabytesRoundedDown(bytes: number): string {
  return bytes % 1_000_000 === 0 ? String(bytes / 1_000_000) : tenths(Math.floor(bytes / 100_000));
}

/** A reply refused for its size, before it was read: its message is the window's line. */
export class ReplyTooLarge extends Error {
  constructor(readonly bytes: number) {
    super(text("bridge.tooLarge", { size: megabytesRoundedUp(bytes), limit: megabytesRoundedDown(MAX_REPLY_BYTES) }));
    this.name = "ReplyTooLarge";
  }
}

/** Refuses a reply over MAX_REPLY_BYTES (ReplyTooLarge). */
function boundReply(raw: string): void {
  // A character takes one to three bytes (a pair of two takes four), so only a long reply is
  // counted.
  if (raw.length * 3 > MAX_REPLY_BYTES) {
    const bytes = utf8Bytes(raw);
    if (bytes > MAX_REPLY_BYTES) throw new ReplyTooLarge(bytes);
  }
}

function readReply(raw: unknown): unknown {
  if (typeof raw !== "string") return undefined;
  boundReply(raw);
  try {
    return JSON.parse(raw) as unknown;
  } catch {
    return undefined;
  }
}

async function post(cmd: string, args: Record<string, unknown>): Promise<unknown> {
  const handler = messageHandler();
  if (nestingDepth(args, MAX_MESSAGE_DEPTH - 1) > MAX_MESSAGE_DEPTH - 1) {
    // The program's own refusal, as it would answer it.
    throw text("bridge.tooDeep", { limit: MAX_MESSAGE_DEPTH });
  }
  return handler.postMessage({ cmd, args });
}

function valueOf<T>(cmd: string, reply: unknown): T {
  if (isRecord(reply)) {
    if (reply.ok === true) return reply.value as T;
    if (reply.ok === false) {
      // Rejecting with the text itself is the contract the screens rely on.
      throw typeof reply.error === "string" ? reply.error : String(reply.error);
    }
  }
  throw new Error(text("bridge.malformedReply", { cmd }));
}

/**
 * Calls a command of the desktop program. Resolves with the command's answer; a command that
 * answers an error rejects with that error text (a string); a failure of the bridge itself, and
 * a reply too large to read (MAX_REPLY_BYTES, a ReplyTooLarge), rejects with an Error.
 */
export async function invoke<T = unknown>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  return valueOf<T>(cmd, readReply(await post(cmd, args)));
}

// How the program's reply carries a command's answer: this head, the answer's JSON text, "}".
const VALUE_HEAD = '{"ok":true,"value":';

/**
 * invoke, answering the JSON text of the command's answer as the program wrote it, unparsed:
 * for an answer too large to parse whole on every call, which its caller reads a part at a time.
 * The text is not checked to be JSON. Failures are those of invoke.
 */
export async function invokeText(cmd: string, args: Record<string, unknown> = {}): Promise<string> {
  const raw = await post(cmd, args);
  if (typeof raw === "string") {
    boundReply(raw);
    if (raw.startsWith(VALUE_HEAD) && raw.endsWith("}")) return raw.slice(VALUE_HEAD.length, -1);
  }
  // An error, or a reply laid out otherwise.
  const value = valueOf(cmd, readReply(raw));
  return value === undefined ? "null" : JSON.stringify(value);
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
