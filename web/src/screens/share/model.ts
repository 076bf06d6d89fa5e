// What the Share screen shows and enables, and the texts it derives from the engine's answers:
// the Cloudflare hint, the login status, the setup rows, the explanation of a refused publish,
// the checks of a typed address or site name, and the questions before the gated actions.
import type { AccessStatus } from "../../engine";
import { trimText } from "../../lib/text";
import { text } from "../../texts";

export type ShareMode = "family" | "public";

/** The audience of a build: "public", and "family" for every other value. */
export function shareMode(value: string): ShareMode {
  return value === "public" ? "public" : "family";
}

/** The engine's hint on the Cloudflare connection, said the way the user can act on it. */
export function cloudflareHint(hint: string): string {
  const trimmed = trimText(hint);
  const lower = trimmed.toLowerCase();
  if (lower === "") return text("share.cfFirst");
  if (lower.includes("wrangler login")) return text("share.cfWrangler");
  if (lower.includes("token")) return text("share.cfToken");
  if (lower.includes("account")) return text("share.cfAccount");
  return trimmed;
}

export function loginStatusText(reason: string | null, gated: boolean, loginEmails: readonly string[]): string {
  if (gated && loginEmails.length > 0) {
    return loginEmails.length === 1 ? text("share.loginOne") : text("share.loginMany", { count: loginEmails.length });
  }
  if (reason === "missing_credentials") return text("share.loginMissingCredentials");
  if (reason === "no_emails") return text("share.loginNoEmails");
  return text("share.loginNotOn");
}

export interface SetupInput {
  /** The last Cloudflare check, or null when there is none. */
  cloudflare: { ok: boolean; hint: string } | null;
  siteName: string;
  mode: ShareMode;
  gated: boolean;
  reason: string | null;
  /** The login list as the engine last answered it. */
  loginEmails: readonly string[];
  /** The invite list on screen. */
  invites: readonly string[];
}

export interface SetupRow {
  label: string;
  ok: boolean;
  text: string;
}

export interface SetupStatus {
  rows: SetupRow[];
  ready: boolean;
  line: string;
}

export function setupStatus(input: SetupInput): SetupStatus {
  const cloudOk = input.cloudflare?.ok === true;
  const site = trimText(input.siteName);
  const loginOn = input.gated && input.loginEmails.length > 0;
  const accessOk = input.mode === "public" || loginOn;
  const loginText = loginStatusText(input.reason, input.gated, input.loginEmails);
  let accessText: string;
  if (input.mode === "public") accessText = text("share.accessPublic");
  else if (accessOk) accessText = loginText;
  else if (input.invites.length > 0) accessText = text("share.accessInvited", { count: input.invites.length });
  else accessText = loginText;
  const ready = cloudOk && site !== "" && accessOk;
  return {
    rows: [
      {
        label: text("share.rowAccount"),
        ok: cloudOk,
        text: cloudOk ? text("share.connected") : cloudflareHint(input.cloudflare?.hint ?? ""),
      },
      { label: text("share.rowSiteName"), ok: site !== "", text: site !== "" ? site : text("share.siteNameNeeded") },
      { label: text("share.rowAccess"), ok: accessOk, text: accessText },
      { label: text("share.rowReady"), ok: ready, text: text(ready ? "share.readyYes" : "share.readyNo") },
    ],
    ready,
    line: text(ready ? "share.readyLine" : "share.almostLine"),
  };
}

const GATE_WORDS = /allow[-_ ]?ungated|require_family_access|not gated|access is not on/i;
const CLOUDFLARE_WORDS = /wrangler|api[-_ ]?token|whoami|token_set|connect/i;

/** A refused publish or access action: the two fixed explanations, else the engine's own text. */
export function publishErrorText(errorText: string, mode: ShareMode): string {
  if (trimText(errorText) === "") return errorText;
  const gate = GATE_WORDS.test(errorText);
  const cloudflare = CLOUDFLARE_WORDS.test(errorText);
  if (mode === "family" && (gate || (!cloudflare && /login/i.test(errorText)))) return text("share.errLoginGate");
  if (cloudflare || (/cloudflare/i.test(errorText) && !gate)) return text("share.errCloudflare");
  return errorText;
}

/**
 * A value that would read as an option of the engine's command line. Site names and addresses
 * go to the engine as values, so one that begins with "-" is refused before anything is sent.
 */
function looksLikeOption(value: string): boolean {
  return value.startsWith("-");
}

/** Why the trimmed site name cannot be sent, or null when it can. Empty is not checked here. */
export function siteNameProblem(siteName: string): string | null {
  return looksLikeOption(trimText(siteName)) ? text("share.siteDash") : null;
}

/** An address as the invite list keeps it: trimmed and lower-cased, or null when it is not one. */
export function inviteAddress(input: string): string | null {
  const address = trimText(input).toLowerCase();
  if (address === "" || !address.includes("@") || looksLikeOption(address)) return null;
  return address;
}

/** Adding a typed address: the list with it appended, or the refusal. */
export function addInvite(input: string, invites: readonly string[]): { invites: string[] } | { error: string } {
  const address = inviteAddress(input);
  if (address === null) return { error: text("share.invalidEmail") };
  if (invites.includes(address)) return { error: text("share.duplicateEmail") };
  return { invites: [...invites, address] };
}

/**
 * What a login status answer changes: the login list, whether login is on and why not, and,
 * while the invite list is not edited, the invite list (from the engine's local list, else its
 * login list, when either has addresses).
 */
export function loginStatusPatch(
  answer: Pick<AccessStatus, "emails" | "localEmails" | "gated" | "reason">,
  shown: { edited: boolean; invites: string[] },
): { loginEmails: string[]; gated: boolean; reason: string | null; invites: string[] } {
  const engineList = answer.localEmails.length > 0 ? answer.localEmails : answer.emails;
  return {
    loginEmails: answer.emails,
    gated: answer.gated,
    reason: answer.reason,
    invites: !shown.edited && engineList.length > 0 ? invitesFrom(engineList) : shown.invites,
  };
}

/** The engine's addresses as an invite list: only real addresses, lower-cased, each once. */
export function invitesFrom(emails: readonly string[]): string[] {
  const list: string[] = [];
  for (const email of emails) {
    const address = inviteAddress(email);
    if (address !== null && !list.includes(address)) list.push(address);
  }
  return list;
}

export function loginListLine(loginEmails: readonly string[], edited: boolean): string {
  if (loginEmails.length === 0) return text("share.noLoginList");
  return text("share.currentLogin", { emails: loginEmails.join(", ") }) + (edited ? text("share.localEdits") : "");
}

export function publishQuestion(mode: ShareMode, ungated: boolean, siteName: string): string {
  const site = trimText(siteName) === "" ? text("share.autoNamed") : trimText(siteName);
  if (ungated) return text("share.askPublishUngated", { site });
  return text(mode === "family" ? "share.askPublishFamily" : "share.askPublishPublic", { site });
}

export function applyQuestion(invites: readonly string[]): string {
  return text("share.askApply", { emails: invites.join("\n") });
}

export function publishedStatus(url: string | null, ungated: boolean): string {
  if (ungated) return url ? text("share.publishedUngated", { url }) : text("share.publishedUngatedNoUrl");
  return url ? text("share.published", { url }) : text("share.publishedNoUrl");
}

export function checkedStatus(url: string | null): string {
  return url ? text("share.checkOk", { url }) : text("share.checkOkNoUrl");
}

export type ShareAction = "cf" | "preview" | "stop" | "check" | "publish" | "invite" | "apply";
/** The buttons that start an action. */
export type ShareOrigin = "preview" | "stop" | "check" | "publish" | "ungated" | "invite" | "apply";

export interface ControlsInput {
  projectId: string;
  action: ShareAction | null;
  builtFolder: string | null;
  siteName: string;
  invites: readonly string[];
  edited: boolean;
  mode: ShareMode;
}

/** Which controls are enabled (all but the project field and the links are off while busy). */
export function shareControls(input: ControlsInput) {
  const busy = input.action !== null;
  const hasProject = input.projectId !== "";
  const hasInvites = input.invites.length > 0;
  return {
    busy,
    build: !busy && hasProject,
    stop: !busy && input.builtFolder !== null,
    refreshLogin: !busy && trimText(input.siteName) !== "",
    invite: !busy && hasInvites,
    publish: !busy && hasProject,
    showUngated: input.mode === "family",
    loginLabel: text(input.edited ? "share.applyChanges" : "share.turnOnLogin"),
  };
}
