// The kit's support report: "support.pack".
import { given, send, type Args, type RunOptions } from "./send";

export function supportPack(options: { via?: string | null; engineOk?: boolean | null } = {}, run?: RunOptions) {
  const args: Args = {};
  if (given(options.via)) args.via = options.via;
  if (typeof options.engineOk === "boolean") args.engineOk = options.engineOk;
  return send("support.pack", undefined, args, run);
}
