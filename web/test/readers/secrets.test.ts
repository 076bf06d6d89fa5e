import { describe, expect, it } from "vitest";
import * as R from "../../src/bridge/readers";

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
});
