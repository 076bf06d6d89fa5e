// The page's transport in the browser: a call nested deeper than the program accepts settles at
// once with the program's own refusal and is never posted; one just within the bound goes out.
import assert from "node:assert/strict";

import { PAGES_DIST, ScriptedShell, harnessForTests, it } from "./harness.mjs";

const harness = harnessForTests(PAGES_DIST);

it("refuses arguments deeper than the program accepts before posting them", async () => {
  const shell = new ScriptedShell();
  shell.commands.ovix_preview_stop = () => null;
  const { page, problems } = await harness.open(shell, { path: "/transport/" });
  const refusal = "rejected: invalid IPC message: nested deeper than 256 levels";
  for (const [depth, outcome, posted] of [
    [255, "resolved: null", 1],
    [256, refusal, 0],
    [50000, refusal, 0],
  ]) {
    const before = shell.callsOf("ovix_preview_stop").length;
    assert.equal(await page.evaluate((d) => window.callNested(d), depth), outcome, `depth ${depth}`);
    assert.equal(shell.callsOf("ovix_preview_stop").length - before, posted, `depth ${depth}`);
  }
  assert.deepEqual(problems, []);
  await page.close();
});
