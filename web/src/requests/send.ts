// What every request builder shares: the request goes out with the custom vault folder added,
// and the builder answers the EngineResponse unchanged. A value that is not given is left out
// of the request altogether, never sent as null.
import { runEngineRequest } from "../bridge/shellClient";
import type { EngineResponse, OvixRequest } from "../bridge/types";
import { withVaultRoot } from "./pageSettings";

export type Args = Record<string, unknown>;

export function send(cmd: string, projectId: string | undefined, args: Args = {}): Promise<EngineResponse> {
  const request: OvixRequest = projectId === undefined ? { cmd, args } : { cmd, projectId, args };
  return runEngineRequest(withVaultRoot(request));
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
