// A page of its own for the browser check of the page's transport, built from its own module:
// a call whose arguments nest to a given depth, answered with how the call settled.
import { invoke } from "../../../src/bridge/transport";

declare global {
  interface Window {
    callNested?: (depth: number) => Promise<string>;
  }
}

window.callNested = async (depth) => {
  let args: Record<string, unknown> = {};
  for (let level = 1; level < depth; level++) args = { a: args };
  try {
    return `resolved: ${JSON.stringify(await invoke("ovix_preview_stop", args))}`;
  } catch (err) {
    return `rejected: ${String(err)}`;
  }
};
