import { describe, expect, it } from "vitest";
import {
  addInvite,
  applyQuestion,
  cloudflareHint,
  invitesFrom,
  loginListLine,
  loginStatusPatch,
  loginStatusText,
  publishErrorText,
  publishQuestion,
  setupStatus,
  shareControls,
  shareMode,
  siteNameProblem,
  type SetupInput,
} from "./model";

const LOGIN_GATE =
  "Login needs to be on before publishing a family site — invite emails and use “Turn on login” first (or “Publish without login…” makes it public until login is on).";
const CLOUDFLARE = "Cloudflare isn’t connected yet — add an API token or run wrangler login, then use “Check”.";

describe("publishErrorText", () => {
  it.each([
    // [engine text, mode, shown]
    ["", "family", ""],
    ["   ", "family", "   "],
    ["share deploy: require_family_access not met", "family", LOGIN_GATE],
    ["refused: pass --allow-ungated to publish", "family", LOGIN_GATE],
    ["ALLOW_UNGATED is off", "family", LOGIN_GATE],
    ["allow ungated not set", "family", LOGIN_GATE],
    ["site is not gated", "family", LOGIN_GATE],
    ["Access is not on for this site", "family", LOGIN_GATE],
    // "login" counts for the gate only when the text is not about Cloudflare.
    ["visitors must login first", "family", LOGIN_GATE],
    ["run wrangler login first", "family", CLOUDFLARE],
    ["CLOUDFLARE_API_TOKEN missing", "family", CLOUDFLARE],
    ["api token expired", "family", CLOUDFLARE],
    ["whoami failed", "family", CLOUDFLARE],
    ["token_set: false", "public", CLOUDFLARE],
    ["could not connect", "public", CLOUDFLARE],
    ["Cloudflare said 500", "family", CLOUDFLARE],
    // A gate text in public mode is the engine's own, unless it is about the connection.
    ["require_family_access not met", "public", "require_family_access not met"],
    ["require_family_access; wrangler not logged in", "public", CLOUDFLARE],
    ["require_family_access via Cloudflare", "public", "require_family_access via Cloudflare"],
    ["visitors must login first", "public", "visitors must login first"],
    ["disk full", "family", "disk full"],
  ] as const)("%j in %s mode", (engineText, mode, shown) => {
    expect(publishErrorText(engineText, mode)).toBe(shown);
  });
});

describe("cloudflareHint", () => {
  it.each([
    ["", "Connect Cloudflare first — use “Check” under Publish online."],
    ["  \n", "Connect Cloudflare first — use “Check” under Publish online."],
    ["Not logged in: run Wrangler Login", "Cloudflare isn’t connected yet — run wrangler login or add an API token, then use “Check”."],
    ["Missing API TOKEN", "Cloudflare isn’t connected yet — add a Cloudflare API token (or run wrangler login), then use “Check”."],
    ["Account not found", "Cloudflare account not found — check your API token and account id."],
    // The first rule that matches decides.
    ["token for account x", "Cloudflare isn’t connected yet — add a Cloudflare API token (or run wrangler login), then use “Check”."],
    ["  Rate limited, Try Later  ", "Rate limited, Try Later"],
  ])("%j", (hint, shown) => {
    expect(cloudflareHint(hint)).toBe(shown);
  });
});

describe("loginStatusText", () => {
  it.each([
    [null, true, ["a@x.org"], "1 email can log in"],
    [null, true, ["a@x.org", "b@x.org", "c@x.org"], "3 emails can log in"],
    // Gated without anyone on the list falls back to the reason.
    ["no_emails", true, [], "Login is on, but no emails are allowed in yet — add invite emails, then use “Turn on login”."],
    ["missing_credentials", false, ["a@x.org"], "Login not checked yet — connect Cloudflare first."],
    ["no_app", false, [], "Login is not on yet — add invite emails, then use “Turn on login”."],
    ["something_else", false, [], "Login is not on yet — add invite emails, then use “Turn on login”."],
    [null, false, [], "Login is not on yet — add invite emails, then use “Turn on login”."],
  ] as const)("%s, gated %s, %j", (reason, gated, emails, shown) => {
    expect(loginStatusText(reason, gated, emails)).toBe(shown);
  });
});

describe("setupStatus", () => {
  const base: SetupInput = {
    cloudflare: null,
    siteName: "",
    mode: "family",
    gated: false,
    reason: null,
    loginEmails: [],
    invites: [],
  };
  const rows = (input: Partial<SetupInput>) =>
    setupStatus({ ...base, ...input }).rows.map((r) => [r.label, r.ok ? "ok" : "pending", r.text]);

  it.each<[string, Partial<SetupInput>, string[][]]>([
    [
      "nothing known yet",
      {},
      [
        ["Cloudflare account", "pending", "Connect Cloudflare first — use “Check” under Publish online."],
        ["Site name", "pending", "Site name needed — auto-filled as ovix-<project>."],
        ["Access & login", "pending", "Login is not on yet — add invite emails, then use “Turn on login”."],
        ["Ready to publish", "pending", "Not yet — fix the item above."],
      ],
    ],
    [
      "family site ready: connected, named, login on",
      { cloudflare: { ok: true, hint: "Cloudflare looks connected." }, siteName: "  ovix-rossi ", gated: true, loginEmails: ["a@x.org", "b@x.org"] },
      [
        ["Cloudflare account", "ok", "Connected"],
        ["Site name", "ok", "ovix-rossi"],
        ["Access & login", "ok", "2 emails can log in"],
        ["Ready to publish", "ok", "Yes — publish when you’re ready"],
      ],
    ],
    [
      "public mode needs no login; a check that failed shows its hint",
      { cloudflare: { ok: false, hint: "no account" }, siteName: "ovix-rossi", mode: "public" },
      [
        ["Cloudflare account", "pending", "Cloudflare account not found — check your API token and account id."],
        ["Site name", "ok", "ovix-rossi"],
        ["Access & login", "ok", "Not required (public mode)"],
        ["Ready to publish", "pending", "Not yet — fix the item above."],
      ],
    ],
    [
      "invited but login not on",
      { siteName: "s", invites: ["a@x.org", "b@x.org"], reason: "no_app" },
      [
        ["Cloudflare account", "pending", "Connect Cloudflare first — use “Check” under Publish online."],
        ["Site name", "ok", "s"],
        ["Access & login", "pending", "Login not on yet — 2 email(s) invited; use “Turn on login”."],
        ["Ready to publish", "pending", "Not yet — fix the item above."],
      ],
    ],
    [
      "login on, but nobody on the engine's list",
      { siteName: "s", gated: true, reason: "no_emails" },
      [
        ["Cloudflare account", "pending", "Connect Cloudflare first — use “Check” under Publish online."],
        ["Site name", "ok", "s"],
        ["Access & login", "pending", "Login is on, but no emails are allowed in yet — add invite emails, then use “Turn on login”."],
        ["Ready to publish", "pending", "Not yet — fix the item above."],
      ],
    ],
  ])("%s", (_name, input, expected) => {
    expect(rows(input)).toEqual(expected);
  });

  it("says under the rows whether everything is ready", () => {
    const ready = setupStatus({ ...base, cloudflare: { ok: true, hint: "" }, siteName: "s", mode: "public" });
    expect([ready.ready, ready.line]).toEqual([true, "Everything is ready — a family site will ask visitors to sign in."]);
    const notYet = setupStatus({ ...base, cloudflare: { ok: true, hint: "" }, siteName: " ", mode: "public" });
    expect([notYet.ready, notYet.line]).toEqual([false, "Almost there — fix what’s marked above, then use “Check first”."]);
  });
});

describe("invite addresses", () => {
  it.each([
    ["Maria.Rossi@Example.ORG ", [], { invites: ["maria.rossi@example.org"] }],
    ["b@x.org", ["a@x.org"], { invites: ["a@x.org", "b@x.org"] }],
    ["A@X.org", ["a@x.org"], { error: "That email is already on the list" }],
    ["", [], { error: "Enter a valid email to invite" }],
    ["no-at-sign", [], { error: "Enter a valid email to invite" }],
    // It would read as an option of the engine's command line.
    ["--apply@x.org", [], { error: "Enter a valid email to invite" }],
    ["  -x@y.org", [], { error: "Enter a valid email to invite" }],
  ])("adding %j to %j", (input, list, outcome) => {
    expect(addInvite(input, list)).toEqual(outcome);
  });

  it("takes the engine's list as an invite list: real addresses only, lower case, each once", () => {
    expect(invitesFrom(["A@x.org", "a@x.org", "-e@x.org", "nobody", " b@x.org "])).toEqual(["a@x.org", "b@x.org"]);
  });

  it.each<[string, { emails: string[]; localEmails: string[] }, { edited: boolean; invites: string[] }, string[]]>([
    ["the local list fills an invite list not edited", { emails: ["login@x.org"], localEmails: ["Local@x.org"] }, { edited: false, invites: [] }, ["local@x.org"]],
    ["else the login list", { emails: ["Login@x.org"], localEmails: [] }, { edited: false, invites: ["old@x.org"] }, ["login@x.org"]],
    ["an answer without addresses keeps the list", { emails: [], localEmails: [] }, { edited: false, invites: ["old@x.org"] }, ["old@x.org"]],
    ["an edited list is never replaced", { emails: ["login@x.org"], localEmails: ["local@x.org"] }, { edited: true, invites: ["mine@x.org"] }, ["mine@x.org"]],
  ])("a login status answer: %s", (_name, lists, shown, invites) => {
    const answer = { ...lists, gated: true, reason: "no_emails" };
    expect(loginStatusPatch(answer, shown)).toEqual({ loginEmails: lists.emails, gated: true, reason: "no_emails", invites });
  });

  it("shows the engine's login list and whether the invite list differs from it", () => {
    expect(loginListLine([], false)).toBe("No Cloudflare Access login list loaded yet.");
    expect(loginListLine(["a@x.org", "b@x.org"], false)).toBe("Current login list: a@x.org, b@x.org");
    expect(loginListLine(["a@x.org"], true)).toBe("Current login list: a@x.org · local edits not applied yet");
  });
});

describe("site names", () => {
  it.each([
    ["ovix-rossi", null],
    ["", null],
    ["  -rossi", "A site name can’t begin with “-”."],
    ["--apply", "A site name can’t begin with “-”."],
  ])("%j", (name, problem) => {
    expect(siteNameProblem(name)).toBe(problem);
  });
});

describe("questions", () => {
  it.each([
    [
      "family",
      false,
      " ovix-rossi ",
      "Publish the private tree to the web?\n\nSite: ovix-rossi\nLogin must already be on for this site (invite list applied).\nIf login is not on yet, cancel and use “Turn on login” first — or use “Publish without login…” (public until login is on).\n\nContinue?",
    ],
    ["family", true, "", "Publish without login?\n\nSite: (auto-named)\nThis link is public until login is on.\n\nContinue?"],
    ["public", false, "", "Publish the tree to the web?\n\nSite: (auto-named)\nContinue?"],
  ] as const)("publish in %s mode, without login %s, site %j", (mode, ungated, site, question) => {
    expect(publishQuestion(mode, ungated, site)).toBe(question);
  });

  it("lists the addresses one per line before turning on login", () => {
    expect(applyQuestion(["a@x.org", "b@x.org"])).toBe(
      "Turn on login so only these people can open the site?\n\na@x.org\nb@x.org\n\nRemoved emails lose access on next login (or within about 24h).\n\nContinue?",
    );
  });
});

describe("shareControls", () => {
  const base = { projectId: "rossi", action: null, builtFolder: null, siteName: "s", invites: ["a@x.org"], edited: false, mode: "family" } as const;
  it.each([
    ["idle with a project", {}, { busy: false, build: true, stop: false, refreshLogin: true, invite: true, publish: true, showUngated: true, loginLabel: "Turn on login…" }],
    ["busy: every action off", { action: "cf", builtFolder: "/b" }, { busy: true, build: false, stop: false, refreshLogin: false, invite: false, publish: false, showUngated: true, loginLabel: "Turn on login…" }],
    ["no project, no site name, no invites", { projectId: "", siteName: " ", invites: [] }, { busy: false, build: false, stop: false, refreshLogin: false, invite: false, publish: false, showUngated: true, loginLabel: "Turn on login…" }],
    ["built, edited list, public mode", { builtFolder: "/b", edited: true, mode: "public" }, { busy: false, build: true, stop: true, refreshLogin: true, invite: true, publish: true, showUngated: false, loginLabel: "Apply changes…" }],
  ] as const)("%s", (_name, input, expected) => {
    expect(shareControls({ ...base, ...input })).toEqual(expected);
  });

  it("counts every audience but public as family", () => {
    expect([shareMode("public"), shareMode("family"), shareMode("Public"), shareMode("")]).toEqual(["public", "family", "family", "family"]);
  });
});
