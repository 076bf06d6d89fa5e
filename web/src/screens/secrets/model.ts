// What the Secrets screen shows, from plain values: the status line of an engine answer (with
// identity-number-shaped digits masked and the redacted arguments dropped), the line after each
// read, the mask of a revealed value, the registry count, the reveal question and the project list.
import { readSecretRegistry, type SecretEntry } from "../../engine";
import { failureText } from "../../bridge/shellClient";
import type { EngineResponse } from "../../bridge/types";
import { DRAWN_CHARS, charCount, firstChars, forDrawing, trimText } from "../../lib/text";
import { text } from "../../texts";
import type { ReadOutcome } from "../../workflow/engineRead";

/** How long a revealed value stays in the screen. */
export const REVEAL_MS = 60_000;

const SSN_SHAPED = /\d{3}-\d{2}-\d{4}/g;
const REDACTED = "<redacted>";
const MASK = "••••";

/** The status line of an engine answer to `action`: "… ok (exit 0) argv=[…]" or "… failed: …". */
export function secretsStatusText(action: string, response: Pick<EngineResponse, "ok" | "error"> & Partial<Pick<EngineResponse, "meta">>): string {
  if (!response.ok) {
    const message = response.error?.message ? response.error.message : text("secrets.unknownError");
    return text("secrets.failed", { action, message: message.replace(SSN_SHAPED, "XXX-XX-XXXX") });
  }
  const argv = Array.isArray(response.meta?.argv) ? response.meta.argv : [];
  let line = text("secrets.ok", { action, exit: response.meta?.exitCode ?? 0 });
  if (argv.length > 0) {
    line += text("secrets.okArgv", { argv: argv.filter((a) => a !== REDACTED).slice(0, 8).join(" ") });
  }
  return line;
}

/** A revealed value while hidden: the registry's last four when it has four, else the value's. */
export function maskSecretValue(value: string, last4: string): string {
  if (charCount(last4) === 4) return MASK + last4;
  const length = charCount(value);
  if (length <= 4) return MASK;
  // The last four characters lie within the last eight code units.
  return MASK + [...value.slice(-8)].slice(-4).join("");
}

/** An id as the screen shows it: its first eight characters and an ellipsis. */
export function shortId(id: string): string {
  return text("secrets.shortId", { id: firstChars(id, 8) });
}

export function registryStatus(response: Pick<EngineResponse, "ok" | "meta">, count: number): string {
  return (
    secretsStatusText("registry", response) +
    text(count === 1 ? "secrets.oneEntry" : "secrets.manyEntries", { count }) +
    text("secrets.last4Only")
  );
}

export function revealQuestion(entry: Pick<SecretEntry, "secret_id" | "kind" | "last4">): string {
  return text("secrets.askReveal", {
    id: firstChars(entry.secret_id, 8),
    kind: forDrawing(entry.kind, DRAWN_CHARS.name),
    last4: forDrawing(entry.last4, DRAWN_CHARS.name),
  });
}

/** The ids the project list offers: the listed ones, the selected one first when it is not listed. */
export function projectOptions(listed: readonly string[], selected: string): string[] {
  return selected !== "" && !listed.includes(selected) ? [selected, ...listed] : [...listed];
}

export interface AddForm {
  person: string;
  kind: string;
  value: string;
}

/** Whether the add form may go on to the passphrase: a project and every field given. */
export function addFormComplete(project: string, form: AddForm): boolean {
  return [project, form.person, form.kind, form.value].every((field) => trimText(field) !== "");
}

/** The screen's one message: a failure takes the error line's look, never the status line's. */
export interface Line {
  tone: "status" | "error";
  text: string;
}

/** The registry as read: its entries, and the answer's arguments and exit code for the line. */
export interface Registry {
  entries: SecretEntry[];
  answer: Pick<EngineResponse, "ok" | "meta">;
}

export function readRegistry(response: EngineResponse): ReadOutcome<Registry> {
  if (!response.ok) return { kind: "refused", error: response.error };
  return { kind: "read", data: { entries: readSecretRegistry(response.data), answer: { ok: true, meta: response.meta } } };
}

/** The text of a failed call, or `fallback` when it carries none. */
function failedText(error: unknown, fallback: string): string {
  const message = failureText(error);
  return message !== "" ? message : fallback;
}

/** The line after the project list was read. */
export function projectsLine(outcome: ReadOutcome<readonly string[]>): Line {
  if (outcome.kind === "refused") return { tone: "error", text: secretsStatusText("project.list", { ok: false, error: outcome.error }) };
  if (outcome.kind === "failed") {
    return { tone: "error", text: text("secrets.projectsUnavailable", { message: failedText(outcome.error, text("secrets.notInApp")) }) };
  }
  const count = outcome.data.length;
  return { tone: "status", text: count === 0 ? text("secrets.noProjectsInVault") : text("secrets.loadedProjects", { count }) };
}

/** The line after the registry was read. */
export function registryLine(outcome: ReadOutcome<Registry>): Line {
  if (outcome.kind === "refused") return { tone: "error", text: secretsStatusText("registry", { ok: false, error: outcome.error }) };
  if (outcome.kind === "failed") {
    return { tone: "error", text: text("secrets.registryUnavailable", { message: failedText(outcome.error, text("secrets.registryUnavailableFallback")) }) };
  }
  return { tone: "status", text: registryStatus(outcome.data.answer, outcome.data.entries.length) };
}

/** The selection once the projects are listed: the one chosen, else the first listed. */
export function firstSelection(selected: string, listed: readonly string[]): string {
  return selected !== "" ? selected : (listed[0] ?? "");
}

/** The line of a failed call while adding or revealing. */
export function ipcErrorLine(error: unknown): Line {
  return { tone: "error", text: text("secrets.ipcError", { message: failedText(error, text("secrets.ipcUnknown")) }) };
}
