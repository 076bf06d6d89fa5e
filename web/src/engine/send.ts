// What every request builder shares: the request goes out with the custom vault folder added,
// and the builder answers the EngineResponse unchanged. A value that is not given is left out
// of the request altogether, never sent as null. Every builder takes the request's kind as its
// last argument (`run`: a background read or the user's, and who is told its turn) and passes
// it on unchanged; without one the request is the user's.
import { runEngineRequest, type RunOptions } from "../bridge/shellClient";
import type { EngineResponse, OvixRequest } from "../bridge/types";
import { withVaultRoot } from "./pageSettings";

export type Args = Record<string, unknown>;

export type { RunOptions };

export function send(cmd: string, projectId: string | undefined, args: Args = {}, run?: RunOptions): Promise<EngineResponse> {
  const request: OvixRequest = projectId === undefined ? { cmd, args } : { cmd, projectId, args };
  return runEngineRequest(withVaultRoot(request), run);
}

export function given(value: string | null | undefined): value is string {
  return typeof value === "string" && value !== "";
}

export function givenList<T>(value: readonly T[] | null | undefined): value is readonly T[] {
  return Array.isArray(value) && value.length > 0;
}

export function requireToken(token: string | null | undefined, message: string): string {
  if (!given(token)) throw new Error(message);
  return token;
}
