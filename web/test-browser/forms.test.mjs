// Field groups with one action, in the built page: Return in the group's field runs the action
// exactly as its button does, and does nothing while the button is off. (Home's "Who are you
// looking for?" is in home.test.mjs, with its busy button.)
import assert from "node:assert/strict";
import { describe } from "node:test";
import { ScriptedShell, engineOk, harnessForTests, it, openScreen, paneOf, settled, until } from "./harness.mjs";

const harness = harnessForTests();

const SHA = "ab".repeat(32);
const PEOPLE = [{ name: "Giuseppe Bianchi", xref: "@I1@" }];
/** Chooses an entry of the handwriting panel's people picker by its label. */
async function choosePerson(pane, label) {
  await pane.getByRole("combobox", { name: "Who is this record about?" }).click();
  await pane.getByRole("option", { name: label }).click();
}
const openAdvanced = (pane) => pane.getByText("Advanced — citizenship checklist, document pipeline, handwriting practice").click();

/**
 * Each group: the screen, the field Return is pressed in, what turns the action off and on, and
 * the engine command the action sends (`args`: what it sends once on).
 */
const GROUPS = [
  {
    name: "Find · the sha256 field: Match only",
    screen: "research",
    prepare: openAdvanced,
    field: (pane) => pane.getByLabel("Source sha256"),
    off: (pane) => pane.getByLabel("Source sha256").fill(SHA.slice(1)),
    on: (pane) => pane.getByLabel("Source sha256").fill(` ${SHA.toUpperCase()} `),
    command: "pipeline.match",
    args: { sha: SHA },
  },
  {
    name: "Find · the candidate field: Propose candidate",
    screen: "research",
    prepare: async (pane) => {
      await openAdvanced(pane);
      await pane.getByLabel("Source sha256").fill(SHA);
    },
    field: (pane) => pane.getByLabel("Candidate id"),
    off: (pane) => pane.getByLabel("Candidate id").fill("  "),
    on: (pane) => pane.getByLabel("Candidate id").fill("cand_1"),
    command: "truth.propose-candidate",
    args: { sha: SHA, candidateId: "cand_1" },
  },
  {
    name: "Find · the handwriting photo field: Run practice draft",
    screen: "research",
    prepare: async (pane) => {
      await openAdvanced(pane);
      await pane.locator("#research-htr-image").fill("/home/me/atto.jpg");
    },
    field: (pane) => pane.locator("#research-htr-image"),
    off: (pane) => choosePerson(pane, "Choose a person…"),
    on: (pane) => choosePerson(pane, "Giuseppe Bianchi (@I1@)"),
    command: "htr.submit",
    args: { image: "/home/me/atto.jpg", person: "@I1@" },
  },
  {
    name: "Share · the site name: Refresh login list",
    screen: "share",
    prepare: async () => {},
    field: (pane) => pane.locator("#share-site"),
    off: (pane) => pane.locator("#share-site").fill(" "),
    on: (pane) => pane.locator("#share-site").fill("ovix-fam"),
    command: "share.accessStatus",
    args: { pagesProject: "ovix-fam" },
  },
];

describe("Return in a field group with one action", () => {
  for (const group of GROUPS) {
    it(group.name, async () => {
      const shell = new ScriptedShell();
      shell.engine["find.plan"] = () => engineOk({ subjects: [] });
      shell.engine["citizenship.status"] = () => engineOk({ documents: [] });
      shell.engine["share.cfCheck"] = () => engineOk({ ok: true });
      shell.engine["share.accessStatus"] = () => engineOk({ gated: false, emails: [], local_emails: [], reason: "no_app" });
      shell.engine[group.command] ??= () => engineOk({});
      const { page, problems } = await harness.open(shell, { project: "fam", status: { hasPeople: true, indiCount: 1, people: PEOPLE } });
      await openScreen(page, group.screen);
      const pane = paneOf(page, group.screen);
      await pane.locator("[data-ovix-screen-body]").waitFor();
      await settled(page, shell);
      await group.prepare(pane);
      const sent = () => shell.requestsOf(group.command).length;

      await group.off(pane);
      await settled(page, shell);
      const before = sent();
      await group.field(pane).press("Enter");
      await settled(page, shell);
      assert.equal(sent(), before, "Return sends nothing while the action is off");

      await group.on(pane);
      await settled(page, shell);
      const ready = sent();
      await group.field(pane).press("Enter");
      await until(() => sent() === ready + 1, `${group.command} sent on Return`);
      await settled(page, shell);
      assert.equal(sent(), ready + 1);
      assert.deepEqual(shell.requestsOf(group.command).at(-1).args, group.args);
      assert.deepEqual(problems, []);
      await page.close();
    });
  }
});
