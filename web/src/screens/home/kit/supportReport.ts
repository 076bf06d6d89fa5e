// The short report for support: the engine's own ("support.pack") when the engine is usable,
// otherwise a Markdown block the page writes itself from what it knows.
import { readResultId, supportPack } from "../../../engine";
import type { RunOptions } from "../../../bridge/shellClient";
import type { EngineStatus } from "../../../bridge/types";
import { KIT_BUILD, KIT_VERSION } from "../../../config";
import { firstChars, isBlank } from "../../../lib/text";
import { text } from "../../../texts";
import { SUPPORT_PAGE, siteLink } from "../site";

/** The support page's address as the texts show it: without its scheme. */
export function supportAddress(): string {
  return siteLink(SUPPORT_PAGE).shown;
}

/** The page's own report, for when the engine cannot write one (or its status is not known). */
export function clientSupportBlock(status: EngineStatus | null, now: Date, agent: string): string {
  const via = status?.via;
  const error = status?.error;
  const support = supportAddress();
  return [
    text("kit.reportHeading"),
    "",
    "- schema_version: 1",
    `- generated_utc: ${now.toISOString()}`,
    `- kit_version: ${KIT_VERSION}`,
    `- kit_build: ${KIT_BUILD}`,
    "- auto_upload: false",
    "- vault_included: false",
    "- engine_ok: false",
    `- via: ${isBlank(via) ? text("kit.reportViaMissing") : via}`,
    `- engine_error: ${firstChars(isBlank(error) ? text("kit.reportNoEngineError") : (error as string), 500)}`,
    `- user_agent: ${firstChars(agent, 300)}`,
    "- mime_gate_on: unknown",
    "- magika_available: unknown",
    "",
    text("kit.reportHowToSend"),
    "",
    text("kit.reportPaste", { support }),
    text("kit.reportNoDocuments"),
    "",
    text("kit.reportFooter"),
    "",
  ].join("\n");
}

export type SupportReport = { ok: true; report: string } | { ok: false; error: string };

/**
 * The report to copy: the engine's when its last status was usable (a refusal is reported, never
 * replaced by the page's own), else the page's block; `run` is the kind of the engine's request.
 * A failed call rejects.
 */
export async function buildSupportReport(status: EngineStatus | null, agent: string, run?: RunOptions): Promise<SupportReport> {
  if (status?.ok !== true) return { ok: true, report: clientSupportBlock(status, new Date(), agent) };
  const response = await supportPack({ via: status.via ?? null, engineOk: true }, run);
  if (!response.ok) {
    const message = response.error?.message;
    return { ok: false, error: isBlank(message) ? text("kit.packFailed") : (message as string) };
  }
  return { ok: true, report: readResultId(response.data) ?? "" };
}
