// Runs inside the real page with the fake engine and a small family (tests/app/a11y_test.cpp puts
// axe-core's source before this script): opens every screen with its data shown and runs axe-core
// on the whole document there, with the rules of the page's browser test (web/test-browser/
// a11y.test.mjs). Answers the colour scheme it ran in, the screens it checked and every
// violation, with where it is.
const pane = (id) => document.querySelector(`[data-ovix-pane="${id}"]`);
const inPane = (id, selector) => pane(id)?.querySelector(selector) ?? null;
const statusOf = (id) => inPane(id, '[data-ovix-line="status"]')?.textContent ?? "";
// Opens every collapsed section of a screen, so that what it holds is checked too.
const openSections = (id) => {
  for (const details of pane(id).querySelectorAll("details")) details.open = true;
};

// The same rules as the browser test: WCAG 2.1 A and AA, and the structure rules that a screen
// reader's user navigates by.
const AXE_OPTIONS = {
  runOnly: {type: "tag", values: ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa"]},
  rules: {
    "heading-order": {enabled: true},
    "page-has-heading-one": {enabled: true},
    "landmark-one-main": {enabled: true},
    "landmark-unique": {enabled: true},
    "landmark-no-duplicate-banner": {enabled: true},
    "landmark-no-duplicate-main": {enabled: true},
    "landmark-banner-is-top-level": {enabled: true},
    "landmark-main-is-top-level": {enabled: true},
    region: {enabled: true},
    "empty-heading": {enabled: true},
    "empty-table-header": {enabled: true},
    "aria-dialog-name": {enabled: true},
  },
  resultTypes: ["violations"],
};
// Axe reads the colours a state settles on (no transitions), and cannot read a text's background
// through a background image: the page's faint glows, the buttons' texture and the drop-down
// lists' arrow are taken away while it checks, as in the browser test.
const style = document.createElement("style");
style.textContent = `*, *::before, *::after { transition: none !important; animation: none !important; }
  body, .btn, .select { background-image: none !important; }`;
document.head.append(style);

const checked = [];
const violations = [];
const check = async (state) => {
  const found = await window.axe.run(document, AXE_OPTIONS);
  for (const v of found.violations) {
    for (const node of v.nodes) {
      violations.push({
        state,
        rule: v.id,
        impact: v.impact,
        target: node.target.join(" "),
        summary: node.failureSummary.split("\n").slice(1).join("; ").trim(),
      });
    }
  }
  checked.push(state);
};
const scheme = matchMedia("(prefers-color-scheme: dark)").matches ? "dark" : "light";
const missing = (state) => ({scheme, checked, violations, missing: state, page: document.body.innerText});

const choose = await waitFor(() => document.querySelector('[data-ovix-open-project="fam"]'));
if (!choose) return missing("home: the project list");
choose.click();
if (!(await waitFor(() => inPane("home", '[data-ovix-panel="who"]')))) return missing("home: the project chosen");
await waitFor(() => document.querySelector('nav[aria-label="Main"] > [data-ovix-nav="tree"]'));
openSections("home");
await check("home");

if (!(await openScreen("inbox")) || !(await waitFor(() => inPane("inbox", '[data-ovix-file="bbb222"]')))) {
  return missing("documents: the files");
}
openSections("inbox");
await check("documents");

if (!(await openScreen("approve")) || !(await waitFor(() => inPane("approve", '[data-ovix-proposal="prop_1"]')))) {
  return missing("approve: the suggestion");
}
[...inPane("approve", '[data-ovix-proposal="prop_1"]').querySelectorAll("button")]
  .find((b) => b.textContent === "View evidence")
  ?.click();
if (!(await waitFor(() => inPane("approve", "[data-ovix-evidence]")))) return missing("approve: the evidence");
await check("approve");

if (!(await openScreen("tree"))) return missing("tree");
await check("tree");

if (!(await openScreen("research")) || !(await waitFor(() => statusOf("research").startsWith("Ready · 2 people")))) {
  return missing("find: the links");
}
await waitFor(() => !inPane("research", "[data-ovix-spinner]"));
openSections("research");
await check("find");

// The setup rows once the account check and the login status have answered.
const setupRead = () => {
  const rows = inPane("share", '[data-ovix-share="setup"]')?.textContent ?? "";
  return rows.includes("run wrangler login") && rows.includes("no emails are allowed in yet");
};
if (!(await openScreen("share")) || !(await waitFor(setupRead))) return missing("share: the setup");
await check("share");

if (!(await openScreen("secrets")) || !(await waitFor(() => inPane("secrets", '[data-ovix-secret="sec_0001"]')))) {
  return missing("secrets: the registry");
}
await check("secrets");
return {scheme, checked, violations};
