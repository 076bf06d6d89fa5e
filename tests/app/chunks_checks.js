// Runs inside the real page: the page's own script holds Home but not the other screens, whose
// code arrives from the program's table on their first visit, under the served policy.
const violations = [];
document.addEventListener("securitypolicyviolation", (event) =>
  violations.push(`${event.effectiveDirective} ${event.blockedURI}`));

const home = await waitFor(() => document.querySelector('[data-ovix-pane="home"] [data-ovix-screen-body="home"]'));
const entry = document.querySelector("script[type=module]")?.getAttribute("src") ?? "";
const entryText = await (await fetch(entry)).text();
const chunks = [...entryText.matchAll(/import\("\.\/(index-[\w-]+\.js)"\)/g)].map((m) => m[1]);
const result = {
  home: Boolean(home),
  entry,
  // Markers that only the Secrets and Documents screens' code holds.
  entryHoldsSecrets: entryText.includes("data-ovix-secrets-project"),
  entryHoldsDocuments: entryText.includes("data-ovix-files"),
  screenChunks: chunks.length,
  panesBefore: [...document.querySelectorAll("[data-ovix-pane]")].map((p) => p.getAttribute("data-ovix-pane")),
};

// Secrets needs no project: open it through the "More" menu, as a user does.
document.querySelector('[data-ovix-nav="more"]')?.click();
(await waitFor(() => document.querySelector('[role="menu"] [data-ovix-nav="secrets"]')))?.click();
const secrets = await waitFor(() =>
  document.querySelector('[data-ovix-pane="secrets"]:not([hidden]) [data-ovix-screen-body="secrets"] [data-ovix-secrets-project]'));
result.secretsDrawn = Boolean(secrets);
result.secretsHeading = document.querySelector('[data-ovix-pane="secrets"] h1')?.textContent ?? null;
result.homeHidden = document.querySelector('[data-ovix-pane="home"]')?.hidden ?? null;
// Back to Home and again to Secrets: the same screen, kept.
document.querySelector('[data-ovix-nav="home"]')?.click();
await waitFor(() => document.querySelector('[data-ovix-current="home"]'));
document.querySelector('[data-ovix-nav="more"]')?.click();
(await waitFor(() => document.querySelector('[role="menu"] [data-ovix-nav="secrets"]')))?.click();
result.sameSecrets = (await waitFor(() => document.querySelector('[data-ovix-current="secrets"] [data-ovix-secrets-project]'))) === secrets;
result.panesAfter = [...document.querySelectorAll("[data-ovix-pane]")].map((p) => p.getAttribute("data-ovix-pane"));
result.violations = violations;
return result;
