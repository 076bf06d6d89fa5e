// The shell's own facilities that the page uses: the native message box, the window's file
// drag-and-drop events, and the notice that the window is closing.
import { text } from "../texts";
import { invoke, listen, type Unlisten } from "./transport";

export type MessageKind = "info" | "warning" | "error";

/** Asks a blocking yes/no question in a native message box; true only on Yes. */
export async function askYesNo(message: string, options: { title?: string; kind?: MessageKind } = {}): Promise<boolean> {
  const answer = await invoke<string>("plugin:dialog|message", {
    message,
    title: options.title ?? text("brand.name"),
    kind: options.kind ?? "warning",
    buttons: "YesNo",
  });
  return answer === "Yes";
}

export interface DropPosition {
  x: number;
  y: number;
}

export interface FileDropHandlers {
  onEnter?: (paths: string[], position: DropPosition) => void;
  onOver?: (position: DropPosition) => void;
  onDrop?: (paths: string[], position: DropPosition) => void;
  onLeave?: () => void;
}

type DragPayload = { paths?: unknown; position?: { x?: unknown; y?: unknown } } | null;

function pathsOf(payload: DragPayload): string[] {
  return Array.isArray(payload?.paths) ? payload.paths.filter((p): p is string => typeof p === "string") : [];
}

function positionOf(payload: DragPayload): DropPosition {
  const x = payload?.position?.x;
  const y = payload?.position?.y;
  return { x: typeof x === "number" ? x : 0, y: typeof y === "number" ? y : 0 };
}

/** Subscribes to files dragged onto the window. Resolves with one function that ends it all. */
export async function listenToFileDrops(handlers: FileDropHandlers): Promise<Unlisten> {
  const settled = await Promise.allSettled([
    listen<DragPayload>("ovix://drag-enter", (p) => handlers.onEnter?.(pathsOf(p), positionOf(p))),
    listen<DragPayload>("ovix://drag-over", (p) => handlers.onOver?.(positionOf(p))),
    listen<DragPayload>("ovix://drag-drop", (p) => handlers.onDrop?.(pathsOf(p), positionOf(p))),
    listen<DragPayload>("ovix://drag-leave", () => handlers.onLeave?.()),
  ]);
  const stops = settled.flatMap((s) => (s.status === "fulfilled" ? [s.value] : []));
  const stopAll = async () => {
    await Promise.all(stops.map((stop) => stop()));
  };
  const failed = settled.find((s): s is PromiseRejectedResult => s.status === "rejected");
  if (failed) {
    // All or nothing: a half-made subscription would keep delivering to a screen that was told
    // it failed.
    await stopAll().catch(() => {});
    throw failed.reason;
  }
  return stopAll;
}

const CLOSING_EVENT = "ovix-shell:closing";

/**
 * Runs `work` when the user closes the window; the window waits for it (a short while at most).
 * Answers the function that ends the subscription.
 */
export function onWindowClosing(work: () => Promise<void>): () => void {
  const listener = (event: Event) => {
    const waitUntil: unknown = (event as CustomEvent<{ waitUntil?: unknown } | null>).detail?.waitUntil;
    if (typeof waitUntil === "function") waitUntil(work());
  };
  window.addEventListener(CLOSING_EVENT, listener);
  return () => window.removeEventListener(CLOSING_EVENT, listener);
}
