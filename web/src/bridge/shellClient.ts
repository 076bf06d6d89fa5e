// One wrapper per command of the desktop program. Each sends exactly the argument keys the
// command reads; optional ones go as null, never undefined.
import { trimText } from "../lib/text";
import { createRunQueue, type RunOptions } from "./runQueue";
import { invoke, invokeText } from "./transport";
import type {
  EngineResponse,
  EngineStatus,
  OvixRequest,
  PickFilesOpts,
  PlatformOcrResult,
  ProjectStatus,
} from "./types";

export type { RunOptions, RunTicket, RunTurn } from "./runQueue";

// Every engine request of the page goes through this one queue (see runQueue.ts).
const engineRuns = createRunQueue();

/** The options of a read the user did not ask for (on opening a screen, on a project change). */
export const BACKGROUND: RunOptions = Object.freeze({ background: true });

/**
 * Sends one engine request through the page's run queue. `run` is this request's own kind: a
 * background read (`background`: held until nothing else is out) or, by default, the user's;
 * and `onTurn`, told when it waits behind other runs and when it runs. The kind travels with
 * the request, so a request sent at any point of a caller's work keeps the kind it was given.
 * A request waiting behind another is told that one's engine command.
 */
export function runEngineRequest(req: OvixRequest, run: RunOptions = {}): Promise<EngineResponse> {
  return engineRuns.submit(() => invoke<EngineResponse>("ovix_run", { req }), run, req.cmd);
}

export function issueConfirmToken(): Promise<string> {
  return invoke<string>("ovix_issue_confirm_token");
}

export function getEngineStatus(): Promise<EngineStatus> {
  return invoke<EngineStatus>("ovix_engine_status");
}

function projectStatusArgs(projectId: string, vaultRoot?: string | null) {
  const folder = vaultRoot == null ? "" : trimText(vaultRoot);
  return { projectId, vaultRoot: folder === "" ? null : folder };
}

export function getProjectStatus(projectId: string, vaultRoot?: string | null): Promise<ProjectStatus> {
  return invoke<ProjectStatus>("ovix_project_status", projectStatusArgs(projectId, vaultRoot));
}

/**
 * The same answer as getProjectStatus, as its JSON text, unparsed: a large tree's answer is
 * megabytes of people, which the frame reads only when a screen asks for them
 * (frame/statusText.ts).
 */
export function getProjectStatusText(projectId: string, vaultRoot?: string | null): Promise<string> {
  return invokeText("ovix_project_status", projectStatusArgs(projectId, vaultRoot));
}

export function stageTextNote(text: string, filename?: string | null): Promise<string> {
  return invoke<string>("ovix_stage_text_note", { text, filename: filename ?? null });
}

export function pickFiles(opts?: PickFilesOpts | null): Promise<string[]> {
  return invoke<string[]>("ovix_pick_files", { opts: opts ?? null });
}

export function platformOcr(image: { imagePath?: string | null; imageBase64?: string | null }): Promise<PlatformOcrResult> {
  return invoke<PlatformOcrResult>("ovix_platform_ocr", {
    args: { imagePath: image.imagePath ?? null, imageBase64: image.imageBase64 ?? null },
  });
}

export function revealPath(path: string): Promise<null> {
  return invoke<null>("ovix_reveal_path", { path });
}

export function openLocalUrl(url: string): Promise<null> {
  return invoke<null>("ovix_open_local_url", { url });
}

export function openHttpsUrl(url: string): Promise<null> {
  return invoke<null>("ovix_open_https_url", { url });
}

export function openResearchUrl(url: string): Promise<null> {
  return invoke<null>("ovix_open_research_url", { url });
}

export function previewLocalDist(path: string): Promise<string> {
  return invoke<string>("ovix_preview_local_dist", { path });
}

/** Stops the preview of one folder, or every preview when no folder is given. */
export function previewStop(path?: string | null): Promise<null> {
  return invoke<null>("ovix_preview_stop", { path: path ?? null });
}

// One pending preview per folder: a double click starts one server and opens one tab, while a
// call for another folder never receives the first folder's address.
const pendingPreviews = new Map<string, Promise<string>>();

/** Starts (or reuses) the local preview of a built site and opens it in the user's browser. */
export function previewAndOpen(path: string): Promise<string> {
  const pending = pendingPreviews.get(path);
  if (pending) return pending;
  const call = (async () => {
    const url = await previewLocalDist(path);
    await openLocalUrl(url);
    return url;
  })();
  const settled = call.finally(() => {
    if (pendingPreviews.get(path) === settled) pendingPreviews.delete(path);
  });
  pendingPreviews.set(path, settled);
  return settled;
}

/** The text a screen shows for a failed call: an error's message, else the value as text. */
export function failureText(err: unknown): string {
  if (err instanceof Error) return err.message;
  // An error made in another context is not an instance of this page's Error.
  if (typeof err === "object" && err !== null && typeof (err as { message?: unknown }).message === "string") {
    return (err as { message: string }).message;
  }
  return String(err);
}
