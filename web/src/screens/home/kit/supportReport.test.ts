import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { ScriptedShell, engineFail, engineOk } from "../../../../test/support/scriptedShell";
import { buildSupportReport, clientSupportBlock } from "./supportReport";

const NOW = new Date("2026-03-04T05:06:07.000Z");
const AGENT = "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15";

const block = (via: string, error: string, agent = AGENT) =>
  [
    "# Ovix support pack (client-only)",
    "",
    "- schema_version: 1",
    "- generated_utc: 2026-03-04T05:06:07.000Z",
    "- kit_version: 0.1.14",
    "- kit_build: 24",
    "- auto_upload: false",
    "- vault_included: false",
    "- engine_ok: false",
    `- via: ${via}`,
    `- engine_error: ${error}`,
    `- user_agent: ${agent}`,
    "- mime_gate_on: unknown",
    "- magika_available: unknown",
    "",
    "## How to send",
    "",
    "Paste this whole block into a message to Ovix support at ovix.app/support/.",
    "Do not attach certificates, passport scans or SSNs.",
    "",
    "_Generated locally. Ovix never sends this automatically._",
    "",
  ].join("\n");

describe("the page's own support block", () => {
  it.each([
    ["status not known yet", null, block("(missing)", "engine not found")],
    ["engine missing", { ok: false, tier: "missing", error: "ovix binary not found (set OVIX_BIN, …)" }, block("(missing)", "ovix binary not found (set OVIX_BIN, …)")],
    ["dev tier", { ok: false, tier: "dev", via: "uv-run", program: "/usr/bin/uv", error: "Dev-only engine (uv run)." }, block("uv-run", "Dev-only engine (uv run).")],
    ["blank via and error", { ok: false, tier: "broken", via: " ", error: "" }, block("(missing)", "engine not found")],
  ])("%s", (_name, status, expected) => {
    expect(clientSupportBlock(status, NOW, AGENT)).toBe(expected);
  });

  it("cuts the engine error to 500 and the user agent to 300 characters", () => {
    const error = "é".repeat(499) + "😀😀";
    const agent = "a".repeat(301);
    expect(clientSupportBlock({ ok: false, tier: "missing", error }, NOW, agent)).toBe(
      block("(missing)", "é".repeat(499) + "😀", "a".repeat(300)),
    );
  });
});

describe("buildSupportReport", () => {
  let shell: ScriptedShell;
  beforeEach(() => {
    shell = new ScriptedShell().install();
  });
  afterEach(() => {
    delete (globalThis as { window?: unknown }).window;
  });
  const ready = { ok: true, tier: "ready", via: "sidecar", program: "/opt/ovix/ovix" };

  it.each<[string, unknown, string]>([
    ["a text", "# report\n", "# report\n"],
    ["wrapped raw text", { raw: "# report from raw" }, "# report from raw"],
    ["a path", { path: "/tmp/ovix-support.md" }, "/tmp/ovix-support.md"],
    ["nothing readable", { other: 1 }, ""],
  ])("asks the engine when it is usable: %s", async (_name, data, report) => {
    shell.engine["support.pack"] = () => engineOk(data);
    expect(await buildSupportReport(ready, AGENT)).toEqual({ ok: true, report });
    expect(shell.requests).toEqual([{ cmd: "support.pack", args: { via: "sidecar", engineOk: true } }]);
  });

  it.each<[string, string, string]>([
    ["its message", "pack failed: disk full", "pack failed: disk full"],
    ["the fallback without one", "", "Could not build support pack"],
  ])("a refusal is reported with %s, never replaced by the page's block", async (_name, message, error) => {
    shell.engine["support.pack"] = () => engineFail(message);
    expect(await buildSupportReport(ready, AGENT)).toEqual({ ok: false, error });
  });

  it("without a usable engine the page writes the block and sends nothing", async () => {
    const built = await buildSupportReport({ ok: false, tier: "missing", error: "gone" }, AGENT);
    expect(built.ok && built.report.startsWith("# Ovix support pack (client-only)\n")).toBe(true);
    expect(built.ok && built.report).toContain("- engine_error: gone\n");
    expect(shell.calls).toEqual([]);
  });
});
