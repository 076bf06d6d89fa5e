import { beforeEach, describe, expect, it } from "vitest";
import * as R from "../../src/engine";
import { ScriptedShell, engineOk } from "../support/scriptedShell";

const raw = (text: string) => ({ raw: text });

describe("secrets", () => {
  it("readSecretRegistry", () => {
    const entries = [
      { secret_id: "s1", person: "@I1@", kind: "ssn", last4: "1234" },
      { secretId: "s2", person_xref: "@I2@" },
      { kind: "no id" },
    ];
    const expected = [
      { secret_id: "s1", person_xref: "@I1@", kind: "ssn", last4: "1234" },
      { secret_id: "s2", person_xref: "@I2@", kind: "", last4: "" },
    ];
    expect(R.readSecretRegistry({ secrets: entries })).toEqual(expected);
    expect(R.readSecretRegistry(entries)).toEqual(expected);
    expect(R.readSecretRegistry(raw(JSON.stringify(entries)))).toEqual(expected);
  });

  it.each<[string, unknown, string | null]>([
    ["digits only", raw("123456789"), "123456789"],
    ["leading zeros", raw("0012"), "0012"],
    ["a number too long for a double", raw("12345678901234567890123"), "12345678901234567890123"],
    ["true", raw("true"), "true"],
    ["null", raw("null"), "null"],
    ["an array", raw("[1]"), "[1]"],
    ["an SSN", raw("123-45-6789"), "123-45-6789"],
    ["a JSON string", raw('"RSSMRA81"'), "RSSMRA81"],
    ["an object's text value, not its id", raw('{"secret_id":"s1","value":"987654321"}'), "987654321"],
    ["an object without a text value", raw('{"secret_id":"s1","value":987654321}'), null],
    ["an object with an empty value", raw('{"secret_id":"s1","value":""}'), null],
    ["nothing printed", {}, null],
    ["a parsed object's value", { value: "v1", secret_id: "s1" }, "v1"],
    ["a parsed object's id alone", { secret_id: "s1" }, null],
    ["a text", "abc", "abc"],
    ["a number", 123, null],
    ["null", null, null],
  ])("readRevealedValue: %s", (_name, data, expected) => {
    expect(R.readRevealedValue(data)).toBe(expected);
  });
});

describe("the vault's requests", () => {
  let shell: ScriptedShell;
  beforeEach(() => {
    shell = new ScriptedShell().install();
    for (const cmd of ["project.list", "vault.secret.registry", "vault.secret.add", "vault.secret.reveal"]) shell.engine[cmd] = () => engineOk({});
  });

  it("sends each request as the engine reads it, with the custom vault folder", async () => {
    window.localStorage.setItem("ovix.vaultRoot", "/v");
    await R.listProjectsAfresh();
    await R.listProjectsAfresh();
    await R.secretRegistry("fam");
    await R.secretAdd("fam", { person: "@I1@", kind: "ssn", value: "123-45-6789" }, "pass phrase");
    await R.secretReveal("fam", "s1", "pass phrase", "tok");
    expect(shell.requests.map((r) => JSON.stringify(r))).toEqual([
      '{"cmd":"project.list","args":{},"vaultRoot":"/v"}',
      '{"cmd":"project.list","args":{},"vaultRoot":"/v"}',
      '{"cmd":"vault.secret.registry","projectId":"fam","args":{},"vaultRoot":"/v"}',
      '{"cmd":"vault.secret.add","projectId":"fam","args":{"person":"@I1@","kind":"ssn","value":"123-45-6789","passphrase":"pass phrase"},"vaultRoot":"/v"}',
      '{"cmd":"vault.secret.reveal","projectId":"fam","args":{"secretId":"s1","passphrase":"pass phrase","confirmToken":"tok"},"vaultRoot":"/v"}',
    ]);
  });

  it("a reveal without a token refuses before anything is sent", async () => {
    await expect(R.secretReveal("fam", "s1", "pass", "")).rejects.toThrow("confirmToken required for vault.secret.reveal");
    expect(shell.calls).toEqual([]);
  });
});
