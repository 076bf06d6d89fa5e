// A scripted stand-in for the desktop program's bridge: installs `window` with the WebKit
// message handler, storages and event dispatch, and records every call the page makes.
import type { EngineResponse, OvixRequest } from "../../src/bridge/types";

class MemoryStorage implements Storage {
  private items = new Map<string, string>();
  get length() {
    return this.items.size;
  }
  clear() {
    this.items.clear();
  }
  getItem(key: string) {
    return this.items.has(key) ? (this.items.get(key) as string) : null;
  }
  key(index: number) {
    return [...this.items.keys()][index] ?? null;
  }
  removeItem(key: string) {
    this.items.delete(key);
  }
  setItem(key: string, value: string) {
    this.items.set(key, String(value));
  }
}

export interface Call {
  cmd: string;
  args: Record<string, unknown>;
}

type CommandHandler = (args: Record<string, unknown>) => unknown;
type EngineHandler = (req: OvixRequest) => EngineResponse | Promise<EngineResponse>;

/** An answer the shell gives as an error text. */
export class ShellError {
  constructor(readonly text: string) {}
}

function hasUndefined(value: unknown): boolean {
  if (value === undefined) return true;
  if (Array.isArray(value)) return value.some(hasUndefined);
  if (value && typeof value === "object") return Object.values(value).some(hasUndefined);
  return false;
}

export function engineOk(data: unknown): EngineResponse {
  return { ok: true, data, meta: { argv: [], exitCode: 0, durationMs: 1 } };
}

export function engineFail(message: string, code = "OVIX_EXIT"): EngineResponse {
  return { ok: false, error: { code, message }, meta: { argv: [], exitCode: 1, durationMs: 1 } };
}

let sharedTarget: EventTarget | undefined;

export class ScriptedShell {
  calls: Call[] = [];
  commands: Record<string, CommandHandler> = {};
  engine: Record<string, EngineHandler> = {};
  private nextListener = 1;

  get requests(): OvixRequest[] {
    return this.calls.filter((c) => c.cmd === "ovix_run").map((c) => c.args.req as OvixRequest);
  }

  install(): this {
    // One event target for the whole test file, like the one window of the page: the bridge
    // client installs its event dispatcher on it once.
    const target = (sharedTarget ??= new EventTarget());
    const win = {
      webkit: { messageHandlers: { ovix: { postMessage: (m: Call) => this.handle(m) } } },
      localStorage: new MemoryStorage(),
      sessionStorage: new MemoryStorage(),
      addEventListener: target.addEventListener.bind(target),
      removeEventListener: target.removeEventListener.bind(target),
      dispatchEvent: target.dispatchEvent.bind(target),
    };
    (globalThis as unknown as { window: unknown }).window = win;
    return this;
  }

  /**
   * Answers the page's bridge on the window that is there (a DOM test's): the message handler
   * only, the window's own storages and events staying as they are.
   */
  attach(): this {
    (window as unknown as { webkit: unknown }).webkit = { messageHandlers: { ovix: { postMessage: (m: Call) => this.handle(m) } } };
    return this;
  }

  private async handle(message: Call): Promise<unknown> {
    if (hasUndefined(message.args)) throw new Error(`undefined in the arguments of ${message.cmd}`);
    // The real bridge carries JSON: keep nothing that JSON would not.
    const copy = JSON.parse(JSON.stringify(message)) as Call;
    this.calls.push(copy);
    await Promise.resolve();
    // The real bridge answers with the JSON text of its reply object.
    try {
      return JSON.stringify({ ok: true, value: await this.answer(copy) });
    } catch (err) {
      if (err instanceof ShellError) return JSON.stringify({ ok: false, error: err.text });
      throw err;
    }
  }

  private async answer({ cmd, args }: Call): Promise<unknown> {
    const handler = this.commands[cmd];
    if (handler) return handler(args);
    if (cmd === "plugin:event|listen") return this.nextListener++;
    if (cmd === "plugin:event|unlisten") return null;
    if (cmd === "ovix_run") {
      const req = args.req as OvixRequest;
      const engine = this.engine[req.cmd];
      if (!engine) return engineFail(`no scripted answer for ${req.cmd}`, "UNKNOWN_CMD");
      return engine(req);
    }
    throw new ShellError(`Command ${cmd} not found`);
  }

  /** Delivers a shell event the way the shell does: one DOM event per live listener. */
  emit(event: string, id: number, payload: unknown): void {
    window.dispatchEvent(new CustomEvent("ovix-shell:event", { detail: { event, id, payload } }));
  }
}
