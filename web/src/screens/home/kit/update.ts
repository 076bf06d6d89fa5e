// The page's own update check: a small JSON manifest at /kit/latest.json of the product's web
// origin, compared with this kit's version and build. Installing runs the application updater,
// and only on macOS; elsewhere the user is pointed to the download page.
import { failureText } from "../../../bridge/shellClient";
import { invoke } from "../../../bridge/transport";
import { KIT_BUILD, KIT_VERSION, PRODUCT_WEB_ORIGIN } from "../../../config";
import { trimText } from "../../../lib/text";
import { text } from "../../../texts";

export type KitOs = "windows" | "linux" | "macos";

export interface UpdateManifest {
  version: string;
  build: number;
  released?: string;
  notes?: string;
  downloads: Partial<Record<KitOs, string>>;
}

export interface UpdateCheckResult {
  currentVersion: string;
  currentBuild: number;
  latest: UpdateManifest | null;
  updateAvailable: boolean;
  downloadUrl: string | null;
  canSilentInstall: boolean;
  error: string | null;
}

export interface UpdateInstallResult {
  attempted: boolean;
  installed: boolean;
  error: string | null;
}

export const MANIFEST_PATH = "/kit/latest.json";

function userAgent(): string {
  const nav = (globalThis as { navigator?: Partial<Navigator> }).navigator;
  return typeof nav?.userAgent === "string" ? nav.userAgent : "";
}

/** The system the page runs on, from the user agent. */
export function detectOs(agent: string = userAgent()): KitOs {
  if (agent.toLowerCase().includes("windows")) return "windows";
  if (agent.includes("Linux") && !agent.includes("Android")) return "linux";
  if (/Mac|iPhone|iPad|iPod/.test(agent)) return "macos";
  return "windows";
}

function versionPart(part: string | undefined): number {
  const digits = /^\d+/.exec(part ?? "");
  return digits ? Number(digits[0]) : 0;
}

/** Dotted versions compared part by part; a part is its leading digits (0 without), a missing part 0. */
export function compareVersions(a: string, b: string): number {
  const x = a.split(".");
  const y = b.split(".");
  for (let i = 0; i < Math.max(x.length, y.length); i++) {
    const difference = versionPart(x[i]) - versionPart(y[i]);
    if (difference !== 0) return difference;
  }
  return 0;
}

/** A higher build wins, even over a lower version; otherwise a higher version. */
export function isUpdateNewer(version: string, build: number, manifest: UpdateManifest): boolean {
  if (manifest.build > build) return true;
  return compareVersions(version, manifest.version) < 0;
}

const DECIMAL = /^-?\d+(?:\.\d+)?$/;

// A finite JSON number, or a decimal text ("25", "25.0"); "", " " and "0x19" are no build.
function readBuild(value: unknown): number | null {
  if (typeof value === "number") return Number.isFinite(value) ? value : null;
  if (typeof value !== "string") return null;
  const trimmed = trimText(value);
  return DECIMAL.test(trimmed) ? Number(trimmed) : null;
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** The manifest, or null when it is not an object, has no version or no valid build. */
export function readUpdateManifest(value: unknown): UpdateManifest | null {
  if (!isRecord(value) || typeof value.version !== "string") return null;
  const version = trimText(value.version);
  const build = readBuild(value.build);
  if (version === "" || build === null) return null;
  const manifest: UpdateManifest = { version, build, downloads: {} };
  if (typeof value.released === "string") manifest.released = value.released;
  if (typeof value.notes === "string") manifest.notes = value.notes;
  if (isRecord(value.downloads)) {
    for (const os of ["macos", "windows", "linux"] as const) {
      const address = value.downloads[os];
      if (typeof address === "string" && address.startsWith("https://")) manifest.downloads[os] = address;
    }
  }
  return manifest;
}

function failedCheck(error: string): UpdateCheckResult {
  return {
    currentVersion: KIT_VERSION,
    currentBuild: KIT_BUILD,
    latest: null,
    updateAvailable: false,
    downloadUrl: null,
    canSilentInstall: false,
    error,
  };
}

/** Fetches the manifest and compares it with this kit. Never fails: problems become `error`. */
export async function checkForUpdate(agent: string = userAgent()): Promise<UpdateCheckResult> {
  const os = detectOs(agent);
  try {
    const response = await fetch(`${PRODUCT_WEB_ORIGIN}${MANIFEST_PATH}`, {
      cache: "no-store",
      headers: { Accept: "application/json" },
    });
    if (!response.ok) return failedCheck(text("kit.unreachable", { status: response.status }));
    const manifest = readUpdateManifest(await response.json());
    if (!manifest) return failedCheck(text("kit.invalidManifest"));
    const updateAvailable = isUpdateNewer(KIT_VERSION, KIT_BUILD, manifest);
    return {
      currentVersion: KIT_VERSION,
      currentBuild: KIT_BUILD,
      latest: manifest,
      updateAvailable,
      downloadUrl: manifest.downloads[os] ?? null,
      canSilentInstall: os === "macos" && updateAvailable,
      error: null,
    };
  } catch (err) {
    return failedCheck(failureText(err));
  }
}

/** What installing needs of the application updater and the process. */
export interface Updater {
  /** Asks the updater's endpoint; true when it offers an update. */
  check(): Promise<boolean>;
  downloadAndInstall(): Promise<void>;
  restart(): Promise<void>;
}

/** The shell's updater and process commands, made when an install is first asked for. */
async function shellUpdater(): Promise<Updater> {
  let update: { rid?: unknown } | null = null;
  return {
    async check() {
      update = await invoke<{ rid?: unknown } | null>("plugin:updater|check", {});
      return update !== null && typeof update === "object";
    },
    async downloadAndInstall() {
      await invoke("plugin:updater|download_and_install", { rid: update?.rid ?? null });
    },
    async restart() {
      await invoke("plugin:process|restart");
    },
  };
}

/**
 * Installs a newer kit through the application updater, then restarts. Only on macOS; elsewhere
 * nothing is attempted. Never fails: a failure becomes `error`.
 */
export async function installUpdate(
  agent: string = userAgent(),
  load: () => Promise<Updater> = shellUpdater,
): Promise<UpdateInstallResult> {
  if (detectOs(agent) !== "macos") return { attempted: false, installed: false, error: null };
  try {
    const updater = await load();
    if (!(await updater.check())) return { attempted: true, installed: false, error: null };
    await updater.downloadAndInstall();
    await updater.restart();
    return { attempted: true, installed: true, error: null };
  } catch (err) {
    return { attempted: true, installed: false, error: failureText(err) };
  }
}
