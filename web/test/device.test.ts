import { readFileSync } from "node:fs";
import { afterEach, describe, expect, it, vi } from "vitest";
import {
  deviceWord,
  fileManagerWord,
  isLinuxPlatform,
  isMacOrWindows,
  isMacPlatform,
  isWindowsPlatform,
  platformLabel,
  type PlatformTexts,
} from "../src/lib/device";

const WEBKITGTK = "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/60.5 Safari/605.1.15";
const WEBVIEW2 =
  "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36 Edg/120.0.0.0";
const WKWEBVIEW = "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko)";
const IPHONE = "Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Mobile/15E148";
const ANDROID = "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Mobile Safari/537.36";

/** The three words, and the names of the platform tests that hold. */
function judge(env: PlatformTexts): [string, string, string, string] {
  const tests = { mac: isMacPlatform, windows: isWindowsPlatform, linux: isLinuxPlatform, macOrWindows: isMacOrWindows };
  const holding = Object.entries(tests).filter(([, test]) => test(env)).map(([name]) => name);
  return [deviceWord(env), fileManagerWord(env), platformLabel(env), holding.join(" ")];
}

describe("device words and platform tests", () => {
  it.each<[string, string, string, [string, string, string, string]]>([
    ["Linux (WebKitGTK)", WEBKITGTK, "Linux x86_64", ["this computer", "file manager", "Linux", "linux"]],
    ["Linux, user agent only", WEBKITGTK, "", ["this computer", "file manager", "Linux", "linux"]],
    ["Windows", WEBVIEW2, "Win32", ["this PC", "File Explorer", "Windows", "windows macOrWindows"]],
    ["Windows in lower case", "mozilla/5.0 (windows nt 10.0)", "", ["this PC", "File Explorer", "Windows", "windows macOrWindows"]],
    ["macOS", WKWEBVIEW, "MacIntel", ["this Mac", "Finder", "Mac", "mac macOrWindows"]],
    ["macOS by the platform text", "Mozilla/5.0", "MacPPC", ["this Mac", "Finder", "Mac", "mac macOrWindows"]],
    ["iPhone", IPHONE, "iPhone", ["this Mac", "file manager", "", ""]],
    ["a Mac user agent with an iPad platform", WKWEBVIEW, "iPad", ["this Mac", "file manager", "", ""]],
    ["Android", ANDROID, "Linux armv81", ["this computer", "file manager", "", ""]],
    ["nothing known", "", "", ["this Mac", "file manager", "", ""]],
  ])("%s", (_name, userAgent, platform, expected) => {
    expect(judge({ userAgent, platform })).toEqual(expected);
  });

  it("the device word follows the user agent only; the platform text also counts for Windows", () => {
    const env = { userAgent: "Mozilla/5.0", platform: "Win64" };
    expect([deviceWord(env), isWindowsPlatform(env), fileManagerWord(env)]).toEqual(["this Mac", true, "File Explorer"]);
  });
});

describe("reading the web view's own texts", () => {
  afterEach(() => {
    vi.unstubAllGlobals();
  });

  it("uses the navigator when no texts are given", () => {
    vi.stubGlobal("navigator", { userAgent: WEBKITGTK, platform: "Linux x86_64" });
    expect([deviceWord(), fileManagerWord(), platformLabel(), isLinuxPlatform()]).toEqual(["this computer", "file manager", "Linux", true]);
    vi.stubGlobal("navigator", { userAgent: WEBVIEW2, platform: "Win32" });
    expect([deviceWord(), fileManagerWord(), platformLabel()]).toEqual(["this PC", "File Explorer", "Windows"]);
  });

  it("without a navigator nothing is known", () => {
    vi.stubGlobal("navigator", undefined);
    expect([deviceWord(), fileManagerWord(), platformLabel(), isMacOrWindows()]).toEqual(["this Mac", "file manager", "", false]);
  });
});

describe("the head script that sets the Linux faces before the first drawing", () => {
  const script = readFileSync(new URL("../public/platform-faces.js", import.meta.url), "utf8");
  it.each<[string, string]>([
    [WEBKITGTK, "Linux x86_64"],
    [WEBKITGTK, ""],
    ["", "Linux x86_64"],
    [WEBVIEW2, "Win32"],
    ["mozilla/5.0 (x11; linux x86_64)", "Win64"],
    [WKWEBVIEW, "MacIntel"],
    ["Mozilla/5.0 (X11; Linux)", "MacPPC"],
    [IPHONE, "iPhone"],
    [WEBKITGTK, "iPad"],
    [ANDROID, "Linux armv81"],
    ["", ""],
  ])("%s / %s: set exactly when isLinuxPlatform holds", (userAgent, platform) => {
    const root = { dataset: {} as Record<string, string> };
    new Function("navigator", "document", script)({ userAgent, platform }, { documentElement: root });
    expect(root.dataset.platform === "linux").toBe(isLinuxPlatform({ userAgent, platform }));
  });
});
