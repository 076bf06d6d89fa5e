// The family site: "share.build", "share.deploy" (token-gated when live), "share.accessPlan"
// (token-gated with apply), "share.accessStatus", "share.cfCheck".
import { indentedJson, trimText } from "../lib/text";
import { text } from "../texts";
import { firstLine, isObj, isTrue, objOrEmpty, str, textList, textOrNull } from "./fields";
import { given, givenList, requireToken, send, type Args, type RunOptions } from "./send";
import { unwrapRaw } from "./shapes";

// ---- requests -----------------------------------------------------------------------------------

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

// ---- answers ------------------------------------------------------------------------------------

export function readResultPath(data: unknown): string | null {
  if (data === undefined || data === null) return null;
  if (typeof data === "string") {
    const line = trimText(firstLine(data));
    return line === "" ? null : line;
  }
  if (!isObj(data)) return null;
  const path = str(data.path);
  if (path !== undefined && trimText(path) !== "") return trimText(path);
  const raw = str(data.raw);
  if (raw !== undefined) {
    const line = trimText(firstLine(raw));
    if (line.startsWith("/") || /^[A-Za-z]:[/\\]/.test(line) || line.includes("OvixVault") || line.includes("share")) {
      return line;
    }
  }
  return null;
}

export interface DeployResult {
  url: string | null;
  projectName: string | null;
  dryRun: boolean;
  distDir: string | null;
}

function deployFromText(text: string): DeployResult {
  const result: DeployResult = { url: null, projectName: null, dryRun: false, distDir: null };
  for (const line of text.split("\n")) {
    const url = /^\s*url:\s*(\S+)/i.exec(line);
    if (url?.[1]) result.url = url[1];
    const project = /^\s*pages_project:\s*(\S+)/i.exec(line);
    if (project?.[1]) result.projectName = project[1];
    if (/dry_run:\s*true/i.test(line)) result.dryRun = true;
  }
  return result;
}

export function readDeployResult(data: unknown): DeployResult {
  const value = unwrapRaw(data);
  if (typeof value === "string") return deployFromText(value);
  if (!isObj(value)) return { url: null, projectName: null, dryRun: false, distDir: null };
  const raw = str(value.raw);
  if (raw !== undefined && !("url" in value) && !("project_name" in value)) return deployFromText(raw);
  const url = str(value.url);
  return {
    url: url !== undefined && trimText(url) !== "" ? trimText(url) : null,
    projectName: textOrNull(value, "project_name", "projectName"),
    dryRun: isTrue(value, "dry_run", "dryRun"),
    distDir: textOrNull(value, "dist_dir", "distDir"),
  };
}

export interface AccessStatus {
  gated: boolean;
  domain: string | null;
  emails: string[];
  localEmails: string[];
  appId: string | null;
  reason: string | null;
}

export function readAccessStatus(data: unknown): AccessStatus {
  const value = objOrEmpty(unwrapRaw(data));
  return {
    gated: value.gated === true,
    domain: textOrNull(value, "domain"),
    emails: textList(value.emails),
    localEmails: textList(Array.isArray(value.local_emails) ? value.local_emails : value.localEmails),
    appId: textOrNull(value, "app_id", "appId"),
    reason: textOrNull(value, "reason"),
  };
}

export interface CfCheck {
  ok: boolean;
  hint: string;
}

export function readCfCheck(data: unknown): CfCheck {
  const value = unwrapRaw(data);
  if (!isObj(value)) return { ok: false, hint: text("engine.cfConnect") };
  const ok = value.ok === true;
  const hint = str(value.hint);
  if (hint !== undefined && trimText(hint) !== "") return { ok, hint: trimText(hint) };
  return { ok, hint: text(ok ? "engine.cfConnected" : "engine.cfConnect") };
}

export interface AccessPlanResult {
  url: string | null;
  domain: string | null;
  emails: string[];
  dryRun: boolean;
  jsonPreview: string | null;
}

export function readAccessPlan(data: unknown): AccessPlanResult {
  const value = unwrapRaw(data);
  if (!isObj(value)) return { url: null, domain: null, emails: [], dryRun: false, jsonPreview: null };
  const url = str(value.url);
  const domain = textOrNull(value, "domain");
  let planUrl = url !== undefined && trimText(url) !== "" ? trimText(url) : null;
  if (planUrl === null && domain) planUrl = `https://${domain}`;
  return {
    url: planUrl,
    domain,
    emails: textList(value.emails),
    dryRun: isTrue(value, "dry_run", "dryRun"),
    jsonPreview: indentedJson(value),
  };
}
