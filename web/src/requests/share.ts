// The family site: "share.build", "share.deploy" (token-gated when live), "share.accessPlan"
// (token-gated with apply), "share.accessStatus", "share.cfCheck".
import { given, givenList, requireToken, send, type Args, type RunOptions } from "./send";

export function shareBuild(projectId: string, mode?: string | null, run?: RunOptions) {
  return send("share.build", projectId, { mode: given(mode) ? mode : "family" }, run);
}

export interface ShareDeployOptions {
  dryRun?: boolean;
  pagesProject?: string | null;
  mode?: string | null;
  noRebuild?: boolean;
  allowUngated?: boolean;
  confirmToken?: string | null;
}

export async function shareDeploy(projectId: string, options: ShareDeployOptions = {}, run?: RunOptions) {
  const dryRun = options.dryRun !== false;
  const args: Args = { dryRun, json: true };
  if (given(options.pagesProject)) args.pagesProject = options.pagesProject;
  if (given(options.mode)) args.mode = options.mode;
  if (options.noRebuild) args.noRebuild = true;
  if (options.allowUngated) args.allowUngated = true;
  if (!dryRun) args.confirmToken = requireToken(options.confirmToken, "confirmToken required for live share.deploy");
  return send("share.deploy", projectId, args, run);
}

export interface AccessPlanOptions {
  projectId?: string | null;
  pagesProject: string;
  email?: string | null;
  emails?: readonly string[] | null;
  apply?: boolean;
  confirmToken?: string | null;
}

export function accessPlanArgs(options: AccessPlanOptions): Args {
  const args: Args = { pagesProject: options.pagesProject };
  if (given(options.email)) args.email = options.email;
  if (givenList(options.emails)) args.emails = [...options.emails];
  if (options.apply) {
    args.apply = true;
    args.confirmToken = requireToken(options.confirmToken, "confirmToken required for share.accessPlan --apply");
  }
  return args;
}

export async function shareAccessPlan(options: AccessPlanOptions, run?: RunOptions) {
  const args = accessPlanArgs(options);
  return send("share.accessPlan", given(options.projectId) ? options.projectId : undefined, args, run);
}

export function shareAccessStatus(pagesProject: string, projectId: string, run?: RunOptions) {
  return send("share.accessStatus", projectId, { pagesProject }, run);
}

export function shareCfCheck(run?: RunOptions) {
  return send("share.cfCheck", undefined, {}, run);
}
