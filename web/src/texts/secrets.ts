// Texts of the Secrets screen.
export const secretsTexts: Record<string, string> = {
  "secrets.title": "Secrets",
  "secrets.lede": "Identity secrets stay in the vault. Registry shows last4 only. Reveal is confirm-gated and never logged.",

  // Toolbar.
  "secrets.project": "Project",
  "secrets.noProjects": "— no projects —",
  "secrets.projectsReading": "Loading projects…",
  "secrets.projectsUnread": "— projects could not be listed —",
  "secrets.refreshProjects": "Refresh projects",
  "secrets.refreshRegistry": "Refresh registry",

  // The add form.
  "secrets.addHeading": "Add secret",
  "secrets.person": "Person",
  "secrets.personPlaceholder": "Person ID (e.g. @I1@)",
  "secrets.kind": "Kind",
  "secrets.kindSsn": "SSN",
  "secrets.kindOther": "Other",
  "secrets.value": "Value",
  "secrets.valuePlaceholder": "Secret value",
  "secrets.add": "Add…",
  "secrets.addHint": "Passphrase is collected next. Value and passphrase go to the engine via stdin — never on the command line.",

  // The registry.
  "secrets.registryHeading": "Registry (non-secret)",
  "secrets.noEntries": "No registry entries for this project.",
  "secrets.registryReading": "Reading the registry…",
  "secrets.registryUnread": "The registry could not be read — the reason is below. “Refresh registry” tries again.",
  "secrets.colPerson": "Person",
  "secrets.colKind": "Kind",
  "secrets.colLast4": "Last4",
  "secrets.colId": "Id",
  "secrets.colActions": "Actions",
  "secrets.reveal": "Reveal…",
  "secrets.shortId": "{id}…",

  // The revealed value.
  "secrets.revealedHeading": "Revealed (session only · clears in 60s)",
  "secrets.revealedSeparator": " · ",
  "secrets.showOnce": "Show once",
  "secrets.hide": "Hide",
  "secrets.copy": "Copy (explicit)",
  "secrets.clear": "Clear from UI",

  // The passphrase dialog.
  "secrets.passphrase": "Passphrase",
  "secrets.cancel": "Cancel",
  "secrets.continue": "Continue",
  "secrets.addTitle": "Passphrase to encrypt secret",
  "secrets.revealTitle": "Passphrase to reveal secret",
  "secrets.passphraseHint": "In-session only. Sent to engine via stdin (OVIX_PASSPHRASE_STDIN). Never argv, never logged.",
  "secrets.addConfirm": "Add secret",
  "secrets.revealConfirm": "Reveal",

  // The status line.
  "secrets.initialStatus": "Select a project to load the registry.",
  "secrets.ok": "{action} ok (exit {exit})",
  "secrets.okArgv": " argv=[{argv}…]",
  "secrets.failed": "{action} failed: {message}",
  "secrets.unknownError": "unknown error",
  "secrets.noProjectsInVault": "No projects in vault — create one on Home first.",
  "secrets.loadedProjects": "Loaded {count} project(s).",
  "secrets.projectsUnavailable": "project.list unavailable ({message}).",
  "secrets.notInApp": "not running inside the Ovix app window",
  "secrets.oneEntry": " — {count} entry",
  "secrets.manyEntries": " — {count} entries",
  "secrets.last4Only": " (last4 only)",
  "secrets.registryUnavailable": "registry unavailable ({message}).",
  "secrets.registryUnavailableFallback": "error",
  "secrets.required": "Project, person, kind, and value are required to add a secret.",
  "secrets.askReveal":
    "Reveal secret {id}… ({kind}, last4 {last4})?\n\nThis is audited. Passphrase required. Value is shown once in-app (not logged).",
  "secrets.addedId": " — id {id}…",
  "secrets.noValue": "secret.reveal ok but no value in response.",
  "secrets.revealedHeld": " — value held in UI only (masked; copy is explicit)",
  "secrets.ipcError": "IPC error ({message}).",
  "secrets.ipcUnknown": "unknown",
  "secrets.copied": "Copied once to clipboard (explicit user action).",
  "secrets.copyFailed": "Clipboard copy failed — select text manually.",
};
