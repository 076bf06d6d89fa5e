// Which system the page runs on, read from the web view's user-agent and platform texts, and the
// words the page uses for the user's computer and its file manager. Every function takes the
// texts to judge (for tests) and reads the web view's own when none are given.
import { text } from "../texts";

export interface PlatformTexts {
  userAgent: string;
  platform: string;
}

/** The web view's own texts; empty where there is no navigator. */
export function currentPlatformTexts(): PlatformTexts {
  const nav = (globalThis as { navigator?: Partial<Navigator> }).navigator;
  return {
    userAgent: typeof nav?.userAgent === "string" ? nav.userAgent : "",
    platform: typeof nav?.platform === "string" ? nav.platform : "",
  };
}

function has(haystack: string, needle: string): boolean {
  return haystack.toLowerCase().includes(needle.toLowerCase());
}

const APPLE_MOBILE = /iPhone|iPad|iPod/;

export function isMacPlatform(env: PlatformTexts = currentPlatformTexts()): boolean {
  if (APPLE_MOBILE.test(env.userAgent) || APPLE_MOBILE.test(env.platform)) return false;
  return /Macintosh|Mac OS X|MacIntel/.test(env.userAgent) || env.platform.startsWith("Mac");
}

export function isWindowsPlatform(env: PlatformTexts = currentPlatformTexts()): boolean {
  return has(env.userAgent, "Windows") || ["Win32", "Win64", "Windows"].some((word) => has(env.platform, word));
}

/**
 * Linux desktops. The desktop program's web view (WebKitGTK) reports "X11; Linux x86_64" in its
 * user agent and "Linux x86_64" as its platform, on X11 and Wayland alike. Android also says
 * "Linux" and is not counted.
 */
export function isLinuxPlatform(env: PlatformTexts = currentPlatformTexts()): boolean {
  if (isMacPlatform(env) || isWindowsPlatform(env) || has(env.userAgent, "Android")) return false;
  return has(env.userAgent, "Linux") || has(env.platform, "Linux");
}

export function isMacOrWindows(env: PlatformTexts = currentPlatformTexts()): boolean {
  return isMacPlatform(env) || isWindowsPlatform(env);
}

/** "Mac", "Windows", "Linux", or the empty text for any other system. */
export function platformLabel(env: PlatformTexts = currentPlatformTexts()): string {
  if (isMacPlatform(env)) return text("workflow.platformMac");
  if (isWindowsPlatform(env)) return text("workflow.platformWindows");
  if (isLinuxPlatform(env)) return text("workflow.platformLinux");
  return "";
}

/** How the page names the user's computer: "this PC", "this computer" or "this Mac". */
export function deviceWord(env: PlatformTexts = currentPlatformTexts()): string {
  if (has(env.userAgent, "Windows")) return text("workflow.deviceWindows");
  if (has(env.userAgent, "Linux")) return text("workflow.deviceLinux");
  return text("workflow.deviceMac");
}

/** The system's file manager: "Finder", "File Explorer", or "file manager" elsewhere. */
export function fileManagerWord(env: PlatformTexts = currentPlatformTexts()): string {
  if (isMacPlatform(env)) return text("workflow.fileManagerMac");
  if (isWindowsPlatform(env)) return text("workflow.fileManagerWindows");
  return text("workflow.fileManagerOther");
}
