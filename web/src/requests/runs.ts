// Runs of the research tools: "playbook.run", "portal.run" (token-gated when live),
// "htr.submit", "tint.annotate".
import { given, requireToken, send, type Args, type RunOptions } from "./send";

export function playbookRun(projectId: string, options: { portals: string; only?: string | null }, run?: RunOptions) {
  const args: Args = { portals: options.portals };
  if (given(options.only)) args.only = options.only;
  return send("playbook.run", projectId, args, run);
}

export async function portalRun(
  projectId: string,
  options: { portal: string; mode?: string | null; task?: string | null; confirmToken?: string | null },
  run?: RunOptions,
) {
  const mode = given(options.mode) ? options.mode : "cassette";
  const args: Args = { portal: options.portal, mode };
  if (given(options.task)) args.task = options.task;
  if (mode === "live") args.confirmToken = requireToken(options.confirmToken, "confirmToken required for live portal.run");
  return send("portal.run", projectId, args, run);
}

export function htrSubmit(projectId: string, image: string, options: { person?: string | null } = {}, run?: RunOptions) {
  const args: Args = { image };
  if (given(options.person)) args.person = options.person;
  return send("htr.submit", projectId, args, run);
}

export function tintAnnotate(text: string, options: { mode: string; file?: string | null }, run?: RunOptions) {
  const args: Args = { mode: options.mode };
  if (given(options.file)) args.file = options.file;
  else args.text = text;
  return send("tint.annotate", undefined, args, run);
}
