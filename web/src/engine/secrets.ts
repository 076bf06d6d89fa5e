// The secret vault: its registry ("vault.secret.registry"), adding a secret ("vault.secret.add")
// and revealing one ("vault.secret.reveal", token-gated). The passphrase and the value go as
// arguments; the program hands them to the engine on its standard input, never on a command line.
import { isObj, nonEmptyText, objects, str, textOrEmpty, tryParse } from "./fields";
import { requireToken, send, type RunOptions } from "./send";
import { readList, unwrapRaw } from "./shapes";

// ---- requests -----------------------------------------------------------------------------------

export function secretRegistry(projectId: string, run?: RunOptions) {
  return send("vault.secret.registry", projectId, {}, run);
}

export function secretAdd(projectId: string, secret: { person: string; kind: string; value: string }, passphrase: string, run?: RunOptions) {
  return send("vault.secret.add", projectId, { person: secret.person, kind: secret.kind, value: secret.value, passphrase }, run);
}

export async function secretReveal(
  projectId: string,
  secretId: string,
  passphrase: string,
  confirmToken: string | null | undefined,
  run?: RunOptions,
) {
  const token = requireToken(confirmToken, "confirmToken required for vault.secret.reveal");
  return send("vault.secret.reveal", projectId, { secretId, passphrase, confirmToken: token }, run);
}

// ---- answers ------------------------------------------------------------------------------------

export interface SecretEntry {
  secret_id: string;
  person_xref: string;
  kind: string;
  last4: string;
}

export function readSecretRegistry(data: unknown): SecretEntry[] {
  const value = unwrapRaw(data);
  const list = isObj(value) && Array.isArray(value.secrets) ? value.secrets : readList(data);
  const out: SecretEntry[] = [];
  for (const item of objects(list)) {
    const id = nonEmptyText(item, "secret_id", "secretId");
    if (id === undefined) continue;
    out.push({
      secret_id: id,
      person_xref: textOrEmpty(item, "person_xref", "person"),
      kind: textOrEmpty(item, "kind"),
      last4: textOrEmpty(item, "last4"),
    });
  }
  return out;
}

/**
 * The value of "vault.secret.reveal". The application hands this command's output to the page as
 * its text ({raw}, trimmed; {} when the engine printed nothing), so a value of digits, "true" or
 * "null" arrives exactly as printed and is shown as it stands. A JSON object's text `value` is the
 * value (never its id), a JSON string is its content; null when there is no value.
 */
export function readRevealedValue(data: unknown): string | null {
  if (typeof data === "string") return data === "" ? null : data;
  if (!isObj(data)) return null;
  const raw = str(data.raw);
  if (raw !== undefined) return valueOfText(raw);
  return nonEmptyText(data, "value") ?? null;
}

function valueOfText(text: string): string | null {
  if (text === "") return null;
  const parsed = tryParse(text);
  if (parsed && isObj(parsed.value)) return nonEmptyText(parsed.value, "value") ?? null;
  if (parsed && typeof parsed.value === "string") return parsed.value === "" ? null : parsed.value;
  return text;
}
