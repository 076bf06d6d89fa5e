import { describe, expect, it } from "vitest";
import * as R from "../../src/engine";

const raw = (text: string) => ({ raw: text });

describe("share readers", () => {
  it.each([
    ["nothing", undefined, null],
    ["text first line", "  /v/share/dist \nmore", "/v/share/dist"],
    ["blank text", "  ", null],
    ["path member", { path: "  /a/b  ", raw: "x" }, "/a/b"],
    ["blank path, raw absolute", { path: " ", raw: "/srv/out\nlog" }, "/srv/out"],
    ["raw drive letter", raw("C:\\Users\\me\\site"), "C:\\Users\\me\\site"],
    ["raw naming the vault", raw("built in OvixVault dist"), "built in OvixVault dist"],
    ["raw naming share", raw("wrote share folder"), "wrote share folder"],
    ["raw other", raw("done"), null],
    ["number", 4, null],
  ])("readResultPath: %s", (_name, data, expected) => {
    expect(R.readResultPath(data)).toBe(expected);
  });

  it.each([
    ["nothing", null, { url: null, projectName: null, dryRun: false, distDir: null }],
    [
      "object",
      { url: " https://fam.pages.dev ", project_name: "fam", dryRun: true, dist_dir: "/d" },
      { url: "https://fam.pages.dev", projectName: "fam", dryRun: true, distDir: "/d" },
    ],
    ["blank url", { url: "  ", projectName: "p" }, { url: null, projectName: "p", dryRun: false, distDir: null }],
    [
      "text lines, later wins, any case",
      raw("URL: https://a\n  pages_project: fam\nurl: https://b\nDry_Run:  TRUE"),
      { url: "https://b", projectName: "fam", dryRun: true, distDir: null },
    ],
    ["plain text", "url: https://c", { url: "https://c", projectName: null, dryRun: false, distDir: null }],
  ])("readDeployResult: %s", (_name, data, expected) => {
    expect(R.readDeployResult(data)).toEqual(expected);
  });

  it("readAccessStatus, readCfCheck and readAccessPlan", () => {
    expect(R.readAccessStatus({ gated: true, domain: "d", emails: ["a", 1], local_emails: ["b"], appId: "x" })).toEqual({
      gated: true,
      domain: "d",
      emails: ["a"],
      localEmails: ["b"],
      appId: "x",
      reason: null,
    });
    expect(R.readAccessStatus("text")).toEqual({ gated: false, domain: null, emails: [], localEmails: [], appId: null, reason: null });

    expect(R.readCfCheck("x")).toEqual({ ok: false, hint: "Connect Cloudflare before publishing." });
    expect(R.readCfCheck({ ok: true })).toEqual({ ok: true, hint: "Cloudflare looks connected." });
    expect(R.readCfCheck({ ok: "yes", hint: " Log in first " })).toEqual({ ok: false, hint: "Log in first" });

    const plan = { domain: "fam.example", emails: ["a@b"], dry_run: true };
    expect(R.readAccessPlan(plan)).toEqual({
      url: "https://fam.example",
      domain: "fam.example",
      emails: ["a@b"],
      dryRun: true,
      jsonPreview: JSON.stringify(plan, null, 2),
    });
    expect(R.readAccessPlan({ url: " https://u ", domain: "d" }).url).toBe("https://u");
    expect(R.readAccessPlan(null)).toEqual({ url: null, domain: null, emails: [], dryRun: false, jsonPreview: null });
  });
});
