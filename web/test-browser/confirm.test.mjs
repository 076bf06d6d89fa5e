// Before a gated action: the native yes/no question; No sends nothing and fetches no token.
import assert from "node:assert/strict";

import { PAGES_DIST, ScriptedShell, engineOk, harnessForTests, it } from "./harness.mjs";

const harness = harnessForTests(PAGES_DIST);

for (const [answer, outcome, cmds] of [
  ["No", "cancelled", ["plugin:dialog|message"]],
  ["Yes", "sent: true", ["plugin:dialog|message", "ovix_issue_confirm_token", "ovix_run"]],
]) {
  it(`answering ${answer}`, async () => {
    const shell = new ScriptedShell();
    shell.commands["plugin:dialog|message"] = () => answer;
    shell.commands.ovix_issue_confirm_token = () => "tok-7";
    shell.engine["truth.approve"] = () => engineOk({ approved: "p1" });
    const { page, problems } = await harness.open(shell, { path: "/confirm/" });
    await page.click("#approve");
    await page.waitForFunction(() => document.querySelector("#out")?.textContent !== "");
    assert.equal(await page.textContent("#out"), outcome);
    assert.deepEqual(
      shell.calls.map((c) => c.cmd),
      cmds,
    );
    assert.deepEqual(shell.calls[0].args, {
      message: "Approve this suggestion into your tree?",
      title: "Ovix",
      kind: "warning",
      buttons: "YesNo",
    });
    if (answer === "Yes") assert.equal(shell.requests[0].args.confirmToken, "tok-7");
    assert.deepEqual(problems, []);
    await page.close();
  });
}
