// Texts of the kit updates and the support report (both on Home). {support} is the support
// page's address without its scheme.
export const kitTexts: Record<string, string> = {
  // The update check.
  "kit.unreachable": "Could not reach update server ({status})",
  "kit.invalidManifest": "Update manifest was invalid",
  "kit.latest": "You’re on the latest kit (v{version}).",

  // Installing.
  "kit.downloading": "Downloading update… Ovix will restart when ready.",
  "kit.installFailedOpened":
    "Automatic update failed ({error}). Opened the download page — install the DMG over this app (vault stays).",
  "kit.sameVersionOpened":
    "Same app version ({version}) — opened the download page for the newer build. Install the DMG over this app (vault stays).",
  "kit.installFailedNoDownload": "Automatic update failed ({error}). Use Download page instead.",
  "kit.noMacPackage": "No signed Mac package for this build — use Download page instead.",

  // The update banner, the update row and the Advanced panel.
  "kit.updateAvailable": "Update available — v{version}",
  "kit.updateDefaultNotes": "A newer Ovix kit is ready. Your vault stays on this computer.",
  "kit.installUpdate": "Install update",
  "kit.updating": "Updating…",
  "kit.downloadInstead": "Download page instead",
  "kit.downloadUpdate": "Download update",
  "kit.checkForUpdates": "Check for updates",
  "kit.checking": "Checking…",
  "kit.kitVersion": "Kit v{version} (build {build})",
  "kit.upToDate": " · up to date",
  "kit.advanced": "Advanced — updates & support",
  "kit.advancedHintBefore": "Most people can ignore this. App version ",
  "kit.appVersion": "v{version}",
  "kit.advancedHintAfter": ". Files stay in a private folder on {device} unless you change it below.",
  "kit.openDownloadPage": "Open download page",
  "kit.platformHint":
    "Mac: Install update uses a signed in-app package when available; otherwise open the download page. Windows: reinstall from the download zip until the signed updater lands.",
  "kit.supportHint":
    "Something not working? Copy a short report (redacted: no documents, no identity numbers) and paste it into a message to Ovix support at {support}.",
  "kit.copyReport": "Copy report for support",

  // The support report.
  "kit.packFailed": "Could not build support pack",
  "kit.packing": "Putting the support report together…",
  "kit.packEmpty": "Support pack was empty — try again or run: ovix support pack",
  "kit.copied": "Support report copied — paste it into a message to Ovix support at {support} (no certificates).",
  "kit.clipboardBlocked": "Clipboard blocked — select the report below and copy it manually.",
  "kit.fallbackLabel": "Support report (select all → copy)",
  "kit.reportHeading": "# Ovix support pack (client-only)",
  "kit.reportViaMissing": "(missing)",
  "kit.reportNoEngineError": "engine not found",
  "kit.reportHowToSend": "## How to send",
  "kit.reportPaste": "Paste this whole block into a message to Ovix support at {support}.",
  "kit.reportNoDocuments": "Do not attach certificates, passport scans or SSNs.",
  "kit.reportFooter": "_Generated locally. Ovix never sends this automatically._",
};
