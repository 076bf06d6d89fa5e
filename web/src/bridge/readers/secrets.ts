// The secret vault's registry: "vault.secret.registry".
import { isObj, nonEmptyText, objects, textOrEmpty } from "./fields";
import { readList, unwrapRaw } from "./shapes";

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
