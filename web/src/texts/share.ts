// Texts of the Share screen. In the texts marked for emphasis, **words** are drawn bold and
// `words` in code type (ui/Marked).
export const shareTexts: Record<string, string> = {
  "share.title": "Share",
  "share.lede":
    "Open the tree here, invite who can open it, turn on login, then publish. Full SSNs never go on the website — only last four digits when needed.",

  // What you need.
  "share.needTitle": "What you need",
  "share.needAccount": "A **Cloudflare** account (free) to host your family site.",
  "share.needSiteName": "A site name — we fill in `ovix-<project>` for you; change it if you like.",
  "share.needToken": "A Cloudflare **API token** or `wrangler login` — test it with **Check** under Publish online.",
  "share.needEmails": "The **email addresses** you want to allow — they sign in with a one-time code.",
  "share.needPreview": "**Preview** the tree on this computer first, so you see exactly what goes online.",
  "share.needOrder": "Then: **Turn on login** → **Check first** → **Publish**.",
  "share.walkthrough": "Full walkthrough:",
  "share.opensInBrowser": "(opens in your browser).",

  // Project and folder.
  "share.projectLabel": "Project",
  "share.use": "Use",
  "share.filesSavedIn": "Files saved in: ",
  "share.defaultVault": "(default family vault on {device})",

  // Setup status.
  "share.setupTitle": "Setup status",
  "share.refreshSetup": "Refresh setup status",
  "share.rowAccount": "Cloudflare account",
  "share.connected": "Connected",
  "share.rowSiteName": "Site name",
  "share.siteNameNeeded": "Site name needed — auto-filled as ovix-<project>.",
  "share.rowAccess": "Access & login",
  "share.accessPublic": "Not required (public mode)",
  "share.accessInvited": "Login not on yet — {count} email(s) invited; use “Turn on login”.",
  "share.rowReady": "Ready to publish",
  "share.readyYes": "Yes — publish when you’re ready",
  "share.readyNo": "Not yet — fix the item above.",
  "share.readyLine": "Everything is ready — a family site will ask visitors to sign in.",
  "share.almostLine": "Almost there — fix what’s marked above, then use “Check first”.",
  "share.rowOk": "ok",
  "share.rowPending": "pending",

  // The Cloudflare hint.
  "share.cfFirst": "Connect Cloudflare first — use “Check” under Publish online.",
  "share.cfWrangler": "Cloudflare isn’t connected yet — run wrangler login or add an API token, then use “Check”.",
  "share.cfToken": "Cloudflare isn’t connected yet — add a Cloudflare API token (or run wrangler login), then use “Check”.",
  "share.cfAccount": "Cloudflare account not found — check your API token and account id.",

  // The login status.
  "share.loginOne": "1 email can log in",
  "share.loginMany": "{count} emails can log in",
  "share.loginMissingCredentials": "Login not checked yet — connect Cloudflare first.",
  "share.loginNoEmails": "Login is on, but no emails are allowed in yet — add invite emails, then use “Turn on login”.",
  "share.loginNotOn": "Login is not on yet — add invite emails, then use “Turn on login”.",

  // 1. Preview.
  "share.previewTitle": "1. Preview on this computer",
  "share.audience": "Audience",
  "share.audienceFamily": "Family",
  "share.audiencePublic": "More redacted",
  "share.previewHint": "Same private chart as the Tree tab — opens in your browser.",
  "share.buildOpen": "Build & open tree",
  "share.opening": "Opening…",
  "share.stopPreview": "Stop preview",
  "share.stopping": "Stopping…",

  // 2. Who can open it.
  "share.whoTitle": "2. Who can open it",
  "share.whoHint":
    "Add invite emails, then turn on Cloudflare Access login before publishing a family site. Remove marks the list dirty — login is only revoked after you turn Cloudflare Access login on again (Apply). Removed people lose access on next login / within about 24h.",
  "share.siteName": "Site name",
  "share.siteNamePlaceholder": "ovix-my-family",
  "share.refreshLogin": "Refresh login list",
  "share.currentLogin": "Current login list: {emails}",
  "share.localEdits": " · local edits not applied yet",
  "share.noLoginList": "No Cloudflare Access login list loaded yet.",
  "share.email": "Email",
  "share.emailPlaceholder": "cousin@example.com",
  "share.add": "Add",
  "share.remove": "Remove",
  "share.removeAria": "Remove {address}",
  "share.noInvites": "No one invited yet.",
  "share.previewInvites": "Preview invite list",
  "share.previewing": "Previewing…",
  "share.turnOnLogin": "Turn on login…",
  "share.applyChanges": "Apply changes…",
  "share.applying": "Applying…",

  // 3. Publish online.
  "share.publishTitle": "3. Publish online",
  "share.publishHint":
    "**Check first** does not upload. For family sites, **Publish** requires login already on — otherwise the engine blocks the upload.",
  "share.checkFirst": "Check first",
  "share.checking": "Checking…",
  "share.publish": "Publish…",
  "share.publishing": "Publishing…",
  "share.publishUngated": "Publish without login…",
  "share.publishUngatedTip": "Override: public until Access is on",
  "share.link": "Link:",
  "share.willBeAt": "Will be at {address} (not live yet)",

  // Questions before the gated actions.
  "share.autoNamed": "(auto-named)",
  "share.askPublishFamily":
    "Publish the private tree to the web?\n\nSite: {site}\nLogin must already be on for this site (invite list applied).\nIf login is not on yet, cancel and use “Turn on login” first — or use “Publish without login…” (public until login is on).\n\nContinue?",
  "share.askPublishUngated": "Publish without login?\n\nSite: {site}\nThis link is public until login is on.\n\nContinue?",
  "share.askPublishPublic": "Publish the tree to the web?\n\nSite: {site}\nContinue?",
  "share.askApply":
    "Turn on login so only these people can open the site?\n\n{emails}\n\nRemoved emails lose access on next login (or within about 24h).\n\nContinue?",

  // While an action's engine run is out.
  "share.buildingSite": "Building the private copy of your tree…",
  "share.checkingSite": "Checking the site before anything is uploaded…",
  "share.checkingCloudflare": "Checking the Cloudflare connection…",
  "share.publishingSite": "Putting your site online…",
  "share.previewingInvites": "Preparing the invite list…",
  "share.applyingLogin": "Turning on login for these people…",
  "share.readingLogin": "Reading who can log in now…",

  // Outcomes and refusals.
  "share.noProjectHome": "Pick a project on Home first",
  "share.noProject": "Pick a project first",
  "share.buildNoFolder": "Build finished but no folder path came back",
  "share.previewOpened": "Private tree opened · {address}",
  "share.previewStopped": "Local preview stopped",
  "share.checkOk": "Looks good — will be at {url} (nothing uploaded yet)",
  "share.checkOkNoUrl": "Publish check OK (nothing uploaded)",
  "share.published": "Published · {url}",
  "share.publishedNoUrl": "Published",
  "share.publishedUngated": "Published (ungated — public until login is on) · {url}",
  "share.publishedUngatedNoUrl": "Published (ungated)",
  "share.cfFailed": "Cloudflare check failed — see the setup status above.",
  "share.invalidEmail": "Enter a valid email to invite",
  "share.duplicateEmail": "That email is already on the list",
  "share.removed": "Removed {address} from this list — turn on login again to apply the change",
  "share.siteRequired": "Site name (Pages project) is required",
  "share.siteDash": "A site name can’t begin with “-”.",
  "share.needInvite": "Add at least one email who can open the tree",
  "share.loginUpdated": "Login updated for {count} email(s) — removed addresses are revoked on apply",
  "share.inviteReady": "Invite list ready for {count} email(s) — not applied yet",
  "share.errLoginGate":
    "Login needs to be on before publishing a family site — invite emails and use “Turn on login” first (or “Publish without login…” makes it public until login is on).",
  "share.errCloudflare": "Cloudflare isn’t connected yet — add an API token or run wrangler login, then use “Check”.",
};
