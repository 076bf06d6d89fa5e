import { afterEach, describe, expect, it, vi } from "vitest";
import { checkForUpdate, compareVersions, detectOs, installUpdate, isUpdateNewer, readUpdateManifest, type Updater } from "./update";

const WEBKITGTK = "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/60.5 Safari/605.1.15";
const MAC = "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko)";
const WINDOWS = "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 Chrome/120.0 Safari/537.36 Edg/120.0";

describe("detectOs", () => {
  it.each([
    [WEBKITGTK, "linux"],
    [WINDOWS, "windows"],
    ["mozilla/5.0 (WINDOWS nt 10.0)", "windows"],
    [MAC, "macos"],
    ["Mozilla/5.0 (iPad; CPU OS 17_0 like Mac OS X)", "macos"],
    ["Mozilla/5.0 (Linux; Android 14; Pixel 8)", "windows"],
    ["", "windows"],
  ])("%j is %s", (agent, os) => {
    expect(detectOs(agent)).toBe(os);
  });
});

describe("versions", () => {
  it.each<[string, string, number]>([
    ["0.1.14", "0.1.14", 0],
    ["0.1.14", "0.1.15", -1],
    ["0.1.14", "0.1.9", 5],
    ["0.1", "0.1.0", 0],
    ["0.1.14", "0.1.14.1", -1],
    ["1.2rc3", "1.2", 0],
    ["v1.0", "0.0", 0],
    ["0.10.0", "0.9.9", 1],
    ["2.0", "0.9", 2],
  ])("compareVersions(%j, %j) is the first difference, %i", (a, b, difference) => {
    expect(compareVersions(a, b)).toBe(difference);
  });

  it.each<[number, string, boolean]>([
    [25, "0.1.13", true],
    [24, "0.1.15", true],
    [24, "0.1.14", false],
    [24, "0.1.14.1", true],
    [23, "0.1.14", false],
    [23, "0.2.0", true],
  ])("a manifest with build %i and version %s is newer than 0.1.14 (24): %s", (build, version, newer) => {
    expect(isUpdateNewer("0.1.14", 24, { version, build, downloads: {} })).toBe(newer);
  });
});

describe("readUpdateManifest", () => {
  it.each<[string, unknown, unknown]>([
    ["a full manifest", { version: " 0.1.15 ", build: 25, released: "2026-02-01", notes: "Faster Find.", downloads: { linux: "https://ovix.app/kit/linux/", macos: "https://ovix.app/kit/mac/" } },
      { version: "0.1.15", build: 25, released: "2026-02-01", notes: "Faster Find.", downloads: { linux: "https://ovix.app/kit/linux/", macos: "https://ovix.app/kit/mac/" } }],
    ["a build written as decimal text", { version: "0.1.15", build: "25" }, { version: "0.1.15", build: 25, downloads: {} }],
    ["a decimal text with a fraction and blanks", { version: "1", build: " 25.5 " }, { version: "1", build: 25.5, downloads: {} }],
    ["only https downloads of the three systems, only texts kept", { version: "1", build: 1, released: 7, notes: null, downloads: { linux: "http://ovix.app/x", windows: 5, macos: "https://a/", other: "https://b/" } },
      { version: "1", build: 1, downloads: { macos: "https://a/" } }],
    ["downloads that are not an object", { version: "1", build: 1, downloads: ["https://a/"] }, { version: "1", build: 1, downloads: {} }],
    ["no build", { version: "0.1.15" }, null],
    ["an empty build text", { version: "0.1.15", build: "" }, null],
    ["a blank build text", { version: "0.1.15", build: " " }, null],
    ["a hexadecimal build text", { version: "0.1.15", build: "0x19" }, null],
    ["a build in exponent form", { version: "0.1.15", build: "2.5e1" }, null],
    ["a build that is not finite", { version: "0.1.15", build: Infinity }, null],
    ["a build that is a boolean", { version: "0.1.15", build: true }, null],
    ["a blank version", { version: "  ", build: 25 }, null],
    ["a version that is a number", { version: 15, build: 25 }, null],
    ["an array", [{ version: "1", build: 1 }], null],
    ["null", null, null],
  ])("%s", (_name, value, expected) => {
    expect(readUpdateManifest(value)).toEqual(expected);
  });
});

describe("checkForUpdate", () => {
  afterEach(() => vi.unstubAllGlobals());

  const serve = (answer: () => Response | Promise<Response>) => {
    const fetch = vi.fn(async (_url: string, _init?: RequestInit) => answer());
    vi.stubGlobal("fetch", fetch);
    return fetch;
  };
  const json = (body: unknown, status = 200) => new Response(JSON.stringify(body), { status, headers: { "Content-Type": "application/json" } });

  it("asks the product's manifest without the cache, as JSON", async () => {
    const fetch = serve(() => json({ version: "0.1.14", build: 24 }));
    expect(await checkForUpdate(WEBKITGTK)).toEqual({
      currentVersion: "0.1.14",
      currentBuild: 24,
      latest: { version: "0.1.14", build: 24, downloads: {} },
      updateAvailable: false,
      downloadUrl: null,
      canSilentInstall: false,
      error: null,
    });
    expect(fetch).toHaveBeenCalledWith("https://ovix.app/kit/latest.json", { cache: "no-store", headers: { Accept: "application/json" } });
  });

  it.each<[string, string, string | null, boolean]>([
    ["Linux", WEBKITGTK, "https://ovix.app/kit/v0.1.15/linux/", false],
    ["Windows", WINDOWS, "https://ovix.app/kit/v0.1.15/windows/", false],
    ["macOS", MAC, null, true],
  ])("a newer kit on %s: its download, and an install only on macOS", async (_os, agent, downloadUrl, canSilentInstall) => {
    serve(() =>
      json({ version: "0.1.15", build: 25, downloads: { linux: "https://ovix.app/kit/v0.1.15/linux/", windows: "https://ovix.app/kit/v0.1.15/windows/" } }),
    );
    expect(await checkForUpdate(agent)).toMatchObject({ updateAvailable: true, downloadUrl, canSilentInstall, error: null });
  });

  it.each<[string, () => Response | Promise<Response>, string]>([
    ["a 404", () => new Response("no", { status: 404 }), "Could not reach update server (404)"],
    ["an invalid manifest", () => json({ version: "0.1.15" }), "Update manifest was invalid"],
    ["a body that is not JSON", () => new Response("<html>", { status: 200 }), "not valid JSON"],
    ["a network failure", () => Promise.reject(new TypeError("Failed to fetch")), "Failed to fetch"],
  ])("never fails: %s becomes its error", async (_name, answer, error) => {
    serve(answer);
    const result = await checkForUpdate(WEBKITGTK);
    expect(result).toMatchObject({ latest: null, updateAvailable: false, downloadUrl: null, canSilentInstall: false });
    expect(result.error).toContain(error);
  });
});

describe("installUpdate", () => {
  const updater = (offers: boolean | Error): Updater & { steps: string[] } => {
    const steps: string[] = [];
    return {
      steps,
      async check() {
        steps.push("check");
        if (offers instanceof Error) throw offers;
        return offers;
      },
      async downloadAndInstall() {
        steps.push("install");
      },
      async restart() {
        steps.push("restart");
      },
    };
  };

  it("does nothing outside macOS", async () => {
    const load = vi.fn(async () => updater(true));
    expect(await installUpdate(WEBKITGTK, load)).toEqual({ attempted: false, installed: false, error: null });
    expect(await installUpdate(WINDOWS, load)).toEqual({ attempted: false, installed: false, error: null });
    expect(load).not.toHaveBeenCalled();
  });

  it.each<[string, boolean | Error, object, string[]]>([
    ["an update: installs, then restarts", true, { attempted: true, installed: true, error: null }, ["check", "install", "restart"]],
    ["no update", false, { attempted: true, installed: false, error: null }, ["check"]],
    ["a failure", new Error("signature mismatch"), { attempted: true, installed: false, error: "signature mismatch" }, ["check"]],
  ])("on macOS, %s", async (_name, offers, expected, steps) => {
    const it = updater(offers);
    expect(await installUpdate(MAC, async () => it)).toEqual(expected);
    expect(it.steps).toEqual(steps);
  });
});
