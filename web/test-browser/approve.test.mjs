// The Approve screen with a scripted desktop program: the queue, adding a suggestion behind the
// yes/no question and a fresh token, rejecting one, the evidence and its folder.
import assert from "node:assert/strict";
import { describe } from "node:test";
import { ScriptedShell, descriptionOf, engineFail, engineOk, harnessForTests, held, it, lineOf, openScreen, paneOf, settled, until } from "./harness.mjs";

const harness = harnessForTests();

const NEW_PERSON = {
  proposal_id: "prop_new",
  xref: "@I9@",
  display_name: "Giuseppe Rossi",
  creates_indi: true,
  fact: { tag: "BIRT", date: "12 MAR 1923", place: "Bari" },
  evidence_packet_id: "ep_1",
};
const RECORD = { proposal_id: "prop_rec", xref: "@I1@", fact: { tag: "DEAT", date: "1980" } };
const UNATTACHED = { proposal_id: "prop_hint", xref: "@HINT3@", fact: { tag: "BIRT" } };
const PEOPLE = [{ name: "Maria Bianchi", xref: "@I1@" }];

/** A shell whose queue loses what is approved or rejected; `answer` answers the yes/no question. */
function shellWithQueue(answer = "Yes") {
  const shell = new ScriptedShell();
  let queue = [NEW_PERSON, RECORD, UNATTACHED];
  shell.questions = [];
  shell.commands["plugin:dialog|message"] = (args) => {
    shell.questions.push(args.message);
    return answer;
  };
  let tokens = 0;
  shell.commands.ovix_issue_confirm_token = () => `tok-${++tokens}`;
  shell.commands.ovix_reveal_path = () => null;
  shell.engine["truth.review"] = () => engineOk(queue);
  shell.engine["truth.approve"] = (req) => {
    queue = queue.filter((p) => p.proposal_id !== req.args.proposalId);
    return engineOk({ approved: req.args.proposalId });
  };
  shell.engine["truth.reject"] = (req) => {
    queue = queue.filter((p) => p.proposal_id !== req.args.proposalId);
    return engineOk({ rejected: req.args.proposalId });
  };
  return shell;
}

async function openApprove(shell) {
  const opened = await harness.open(shell, { project: "fam", status: { pendingProposals: 3, people: PEOPLE } });
  await openScreen(opened.page, "approve");
  await lineOf(opened.page, "approve", "status").waitFor();
  return opened;
}

const card = (page, id) => paneOf(page, "approve").locator(`[data-ovix-proposal="${id}"]`);
const callNames = (calls) => calls.map((c) => (c.cmd === "ovix_run" ? c.args.req.cmd : c.cmd)).filter((c) => !c.startsWith("plugin:event"));

describe("approve", () => {
  it("lists the queue with labels, facts and the reason a find cannot be added", async () => {
    const shell = shellWithQueue();
    const { page, problems } = await openApprove(shell);
    const pane = paneOf(page, "approve");
    assert.equal(await lineOf(page, "approve", "status").innerText(), "3 suggestion(s) waiting");
    assert.equal(await pane.getByRole("heading", { name: "Pending suggestions (3)" }).count(), 1);
    assert.deepEqual(shell.requestsOf("truth.review").map((r) => r.args), [{}]);
    assert.deepEqual(shell.callsOf("ovix_project_status").at(-1).args, { projectId: "fam", vaultRoot: null });

    assert.match(await card(page, "prop_new").innerText(), /Giuseppe Rossi\s+New person · 12 MAR 1923 · Bari · prop_new/);
    assert.match(await card(page, "prop_rec").innerText(), /Maria Bianchi\s+DEAT · 1980 · prop_rec/);
    const blocked = card(page, "prop_hint");
    assert.match(await blocked.innerText(), /This find is not attached to a person yet/);
    const add = blocked.getByRole("button", { name: "Add to tree" });
    assert.equal(await add.isDisabled(), true);
    assert.match(await add.getAttribute("title"), /^This find is not attached to a person yet/);
    assert.equal(await descriptionOf(add), await add.getAttribute("title"));
    assert.equal(await blocked.getByRole("button", { name: "Reject" }).isDisabled(), false);
    assert.equal(await card(page, "prop_rec").getByRole("button", { name: "View evidence" }).count(), 0);
    assert.equal(await pane.getByText("Files saved in: (default family vault on this computer)").count(), 1);
    assert.deepEqual(problems, []);
    await page.close();
  });

  for (const [name, id, question] of [
    [
      "a new person",
      "prop_new",
      "Add Giuseppe Rossi to your family tree?\n\nThis creates one person. You only need to do this once for them.",
    ],
    [
      "a record",
      "prop_rec",
      "Add this record to Maria Bianchi in your family tree?\n\nYou can always look at it again later, and rejecting it changes nothing.",
    ],
  ]) {
    it(`adding ${name} answered No sends nothing and fetches no token`, async () => {
      const shell = shellWithQueue("No");
      const { page } = await openApprove(shell);
      const before = shell.calls.length;
      await card(page, id).getByRole("button", { name: "Add to tree" }).click();
      // Past the answer: whatever it would have sent has reached the shell.
      await until(() => shell.questions.length > 0, "the question");
      await settled(page, shell);
      assert.deepEqual(shell.questions, [question]);
      assert.deepEqual(
        shell.calls.slice(before).map((c) => c.cmd),
        ["plugin:dialog|message"],
      );
      assert.equal(await lineOf(page, "approve", "status").innerText(), "3 suggestion(s) waiting");
      assert.equal(await lineOf(page, "approve", "error").count(), 0);
      await page.close();
    });
  }

  it("adding answered Yes fetches one token right before the request, re-reads the queue, then offers the tree", async () => {
    const shell = shellWithQueue("Yes");
    const { page } = await openApprove(shell);
    const before = shell.calls.length;
    await card(page, "prop_new").getByRole("button", { name: "Add to tree" }).click();
    const status = lineOf(page, "approve", "status");
    await page.waitForFunction(() => document.querySelector('[data-ovix-pane="approve"] [data-ovix-line="status"]')?.textContent?.startsWith("Added"));
    assert.equal(await status.innerText(), "Added Giuseppe Rossi to your family tree. Open Tree to see them.");
    assert.deepEqual(callNames(shell.calls.slice(before)), [
      "plugin:dialog|message",
      "ovix_issue_confirm_token",
      "truth.approve",
      "ovix_project_status",
      "truth.review",
    ]);
    assert.deepEqual(shell.requestsOf("truth.approve").map((r) => ({ projectId: r.projectId, args: r.args })), [
      { projectId: "fam", args: { proposalId: "prop_new", approvedBy: "human", confirmToken: "tok-1" } },
    ]);
    assert.equal(await card(page, "prop_new").count(), 0);
    const remembered = await page.evaluate(() => JSON.parse(sessionStorage.getItem("ovix.activeSubject.v1")).fam);
    assert.deepEqual(
      { name: remembered.name, year: remembered.year, place: remembered.place, status: remembered.status },
      { name: "Giuseppe Rossi", year: "1923", place: "Bari", status: "on_tree" },
    );

    // A second approval takes a token of its own.
    await card(page, "prop_rec").getByRole("button", { name: "Add to tree" }).click();
    await page.waitForFunction(() => document.querySelector('[data-ovix-pane="approve"] [data-ovix-line="status"]')?.textContent?.includes("Maria Bianchi"));
    assert.deepEqual(shell.requestsOf("truth.approve").map((r) => r.args.confirmToken), ["tok-1", "tok-2"]);
    assert.equal(shell.callsOf("ovix_issue_confirm_token").length, 2);

    await paneOf(page, "approve").getByRole("button", { name: "See it on your tree →" }).click();
    await paneOf(page, "tree").waitFor({ state: "visible" });
    await page.close();
  });

  it("a refused approval shows the engine's message and keeps the queue", async () => {
    const shell = shellWithQueue("Yes");
    shell.engine["truth.approve"] = () => engineFail("proposal already approved");
    const { page } = await openApprove(shell);
    await card(page, "prop_rec").getByRole("button", { name: "Add to tree" }).click();
    await lineOf(page, "approve", "error").waitFor();
    assert.equal(await lineOf(page, "approve", "error").innerText(), "proposal already approved");
    assert.equal(await lineOf(page, "approve", "status").count(), 0);
    assert.equal(await card(page, "prop_rec").count(), 1);
    assert.equal(await paneOf(page, "approve").getByRole("button", { name: "See it on your tree →" }).count(), 0);
    await page.close();
  });

  it("rejecting re-reads the queue without asking", async () => {
    const shell = shellWithQueue("Yes");
    const { page } = await openApprove(shell);
    await card(page, "prop_hint").getByRole("button", { name: "Reject" }).click();
    await page.waitForFunction(() => document.querySelector('[data-ovix-pane="approve"] [data-ovix-line="status"]')?.textContent === "Rejected prop_hint");
    assert.deepEqual(shell.requestsOf("truth.reject").map((r) => r.args), [{ proposalId: "prop_hint" }]);
    assert.equal(shell.requestsOf("truth.review").length, 2);
    assert.equal(await card(page, "prop_hint").count(), 0);
    assert.deepEqual(shell.questions, []);
    assert.equal(shell.callsOf("ovix_issue_confirm_token").length, 0);
    await page.close();
  });

  it("shows the evidence and its folder in the file manager", async () => {
    const shell = shellWithQueue();
    shell.engine["truth.packet"] = () =>
      engineOk({
        packet_id: "ep_1",
        person_refs: ["@I9@"],
        claim: { fact: "BIRT", date: "1923", place: "Bari" },
        portal: "antenati",
        source: { ref: "ark:/12148/x1" },
        path: "/home/me/OvixVault/fam/packets/ep_1",
      });
    const { page, problems } = await openApprove(shell);
    await card(page, "prop_new").getByRole("button", { name: "View evidence" }).click();
    const panel = paneOf(page, "approve").locator("[data-ovix-evidence]");
    await panel.waitFor();
    assert.deepEqual(shell.requestsOf("truth.packet").map((r) => r.args), [{ packetId: "ep_1" }]);
    assert.equal(await lineOf(page, "approve", "status").innerText(), "Evidence ep_1");
    const shown = await panel.innerText();
    for (const part of ["Evidence · ep_1", "Person: @I9@", "Claim: BIRT · 1923 · Bari", "Source portal: antenati", "ark:/12148/x1", '"packet_id": "ep_1"']) {
      assert.ok(shown.includes(part), `${part} in ${shown}`);
    }
    await panel.getByRole("button", { name: "Reveal folder" }).click();
    await page.waitForFunction(() => document.querySelector('[data-ovix-pane="approve"] [data-ovix-line="status"]')?.textContent?.startsWith("Evidence file"));
    assert.equal(await lineOf(page, "approve", "status").innerText(), "Evidence file shown in file manager");
    assert.deepEqual(shell.callsOf("ovix_reveal_path").map((c) => c.args), [{ path: "/home/me/OvixVault/fam/packets/ep_1" }]);
    await panel.getByRole("button", { name: "Close" }).click();
    assert.equal(await panel.count(), 0);

    // A packet the reader cannot read, and a refused one.
    shell.engine["truth.packet"] = () => engineOk({ raw: "nothing here" });
    await card(page, "prop_new").getByRole("button", { name: "View evidence" }).click();
    await lineOf(page, "approve", "error").waitFor();
    assert.equal(await lineOf(page, "approve", "error").innerText(), "Evidence packet JSON looked empty");
    shell.engine["truth.packet"] = () => engineFail("");
    await card(page, "prop_new").getByRole("button", { name: "View evidence" }).click();
    await page.waitForFunction(() => document.querySelector('[data-ovix-pane="approve"] [data-ovix-line="error"]')?.textContent === "Could not load evidence");
    assert.deepEqual(problems, []);
    await page.close();
  });

  it("a queue being read says so, not that nothing waits", async () => {
    const shell = shellWithQueue();
    let answer;
    shell.engine["truth.review"] = () => new Promise((resolve) => (answer = () => resolve(engineOk([RECORD]))));
    const { page } = await harness.open(shell, { project: "fam", status: { pendingProposals: 1, people: PEOPLE } });
    await openScreen(page, "approve");
    const queue = paneOf(page, "approve").locator("[data-ovix-queue]");
    await until(() => shell.requestsOf("truth.review").length > 0, 'a "truth.review" request');
    assert.equal(await queue.getAttribute("data-ovix-queue-read"), "reading");
    assert.equal(await queue.getByRole("heading").innerText(), "Pending suggestions");
    assert.match(await queue.innerText(), /Reading the suggestions waiting for you…/);
    assert.doesNotMatch(await queue.innerText(), /Nothing waiting/);
    assert.equal(await paneOf(page, "approve").getByRole("button", { name: "Go to Find →" }).count(), 0);
    answer();
    await card(page, "prop_rec").waitFor();
    assert.equal(await queue.getByRole("heading").innerText(), "Pending suggestions (1)");
    await page.close();
  });

  for (const [name, review, message] of [
    ["a refused review", () => engineFail(""), "truth.review failed"],
    // An engine's message can be of any length: the line draws its first 4,000 characters.
    ["a review refused at length", () => engineFail("0123456789".repeat(100_000)), `${"0123456789".repeat(400)}…`],
    [
      "a failed call",
      () => {
        throw "engine run lock poisoned";
      },
      "engine run lock poisoned",
    ],
  ]) {
    it(`${name} shows the reason and no empty queue; an empty answer points to Find`, async () => {
      const shell = shellWithQueue();
      shell.engine["truth.review"] = review;
      const { page } = await harness.open(shell, { project: "fam", status: { pendingProposals: 1 } });
      await openScreen(page, "approve");
      await lineOf(page, "approve", "error").waitFor();
      assert.equal(await lineOf(page, "approve", "error").innerText(), message);
      const pane = paneOf(page, "approve");
      const queue = pane.locator("[data-ovix-queue]");
      await queue.and(page.locator('[data-ovix-queue-read="failed"]')).waitFor();
      assert.equal(await queue.getByRole("heading").innerText(), "Pending suggestions");
      assert.match(await queue.innerText(), /The suggestions could not be read/);
      assert.doesNotMatch(await queue.innerText(), /Nothing waiting|Send to Approve/);
      assert.equal(await lineOf(page, "approve", "status").count(), 0);
      await pane.getByRole("button", { name: "Refresh queue" }).and(page.locator(":enabled")).waitFor();

      shell.engine["truth.review"] = () => engineOk([]);
      await pane.getByRole("button", { name: "Refresh queue" }).click();
      await page.waitForFunction(() => document.querySelector('[data-ovix-pane="approve"] [data-ovix-line="status"]')?.textContent === "Nothing waiting");
      assert.equal(await pane.getByRole("heading", { name: "Pending suggestions (0)" }).count(), 1);
      assert.match(await queue.innerText(), /use Send to Approve once \(Find or Documents\)/);
      assert.equal(await lineOf(page, "approve", "error").count(), 0);
      await pane.getByRole("button", { name: "Go to Find →" }).click();
      await paneOf(page, "research").waitFor({ state: "visible" });
      await page.close();
    });
  }

  it("two clicks on Add to tree before the question shows ask once and approve once", async () => {
    const shell = shellWithQueue();
    let answer;
    shell.commands["plugin:dialog|message"] = (args) => {
      shell.questions.push(args.message);
      return new Promise((resolve) => (answer = resolve));
    };
    const { page } = await openApprove(shell);
    const add = card(page, "prop_new").getByRole("button", { name: "Add to tree" });
    // Both clicks in one task: the second comes before the screen could redraw.
    await add.evaluate((b) => {
      b.click();
      b.click();
    });
    await until(() => shell.questions.length > 0, "the question");
    // While the question is open the suggestion's buttons, the others and the picker are off.
    assert.equal(await add.isDisabled(), true);
    assert.equal(await card(page, "prop_rec").getByRole("button", { name: "Reject" }).isDisabled(), true);
    assert.equal(await paneOf(page, "approve").getByRole("button", { name: "Refresh queue" }).isDisabled(), true);
    await add.dispatchEvent("click");
    answer("Yes");
    await page.waitForFunction(() => document.querySelector('[data-ovix-pane="approve"] [data-ovix-line="status"]')?.textContent?.startsWith("Added"));
    assert.equal(shell.questions.length, 1);
    assert.deepEqual(shell.requestsOf("truth.approve").map((r) => r.args.proposalId), ["prop_new"]);
    assert.equal(shell.callsOf("ovix_issue_confirm_token").length, 1);
    // Once it has ended, the next suggestion can be added.
    assert.equal(await card(page, "prop_rec").getByRole("button", { name: "Add to tree" }).isEnabled(), true);
    await page.close();
  });

  it("an approval answered No leaves the screen usable", async () => {
    const shell = shellWithQueue("No");
    const { page } = await openApprove(shell);
    const add = card(page, "prop_new").getByRole("button", { name: "Add to tree" });
    await add.click();
    await add.and(page.locator(":enabled")).waitFor();
    await add.click();
    await until(() => shell.questions.length >= 2, "the second question");
    assert.equal(shell.requestsOf("truth.approve").length, 0);
    await page.close();
  });

  it("draws a name of eight million characters cut, and approves the suggestion it names whole", async () => {
    // A quarter of the window's bound in one field: drawn whole, it held the window for most of
    // a minute. The card, the question and the line draw its first 200 characters; the request
    // carries the suggestion's whole id.
    const name = "Giuseppe Maria ".repeat(533_334).slice(0, 8_000_000);
    const id = `prop_${"x".repeat(5000)}`;
    const shown = (text) => `${text.slice(0, 200)}…`;
    const shell = shellWithQueue("Yes");
    let queue = [{ ...NEW_PERSON, proposal_id: id, display_name: name }, RECORD];
    shell.engine["truth.review"] = () => engineOk(queue);
    shell.engine["truth.approve"] = (req) => {
      queue = queue.filter((p) => p.proposal_id !== req.args.proposalId);
      return engineOk({ approved: req.args.proposalId });
    };
    const { page, problems } = await harness.open(shell, { project: "fam", status: { pendingProposals: 2, people: PEOPLE } });
    // Handing eight megabytes from the test's process to the page takes the driver's channel
    // seconds on a busy machine, and everything the test asks of the page waits behind it.
    page.setDefaultTimeout(120_000);
    await openScreen(page, "approve");
    await card(page, "prop_rec").waitFor();
    const big = card(page, id);
    assert.equal(await big.locator("strong").innerText(), shown(name));
    assert.match(await big.innerText(), new RegExp(`New person · 12 MAR 1923 · Bari · prop_x{195}…`));
    assert.equal(await lineOf(page, "approve", "status").innerText(), "2 suggestion(s) waiting");

    await big.getByRole("button", { name: "Add to tree" }).click();
    await card(page, id).waitFor({ state: "detached" });
    await page.waitForFunction(() => document.querySelector('[data-ovix-pane="approve"] [data-ovix-line="status"]')?.textContent?.startsWith("Added"));
    assert.deepEqual(shell.questions, [`Add ${shown(name)} to your family tree?\n\nThis creates one person. You only need to do this once for them.`]);
    assert.deepEqual(shell.requestsOf("truth.approve").map((r) => r.args.proposalId), [id]);
    assert.equal(await lineOf(page, "approve", "status").innerText(), `Added ${shown(name)} to your family tree. Open Tree to see them.`);
    assert.deepEqual(problems, []);
    await page.close();
  });

  it("drops the queue of a project the user has left", async () => {
    const shell = shellWithQueue();
    let releaseOld;
    const oldQueue = new Promise((resolve) => {
      releaseOld = resolve;
    });
    shell.engine["project.list"] = () => engineOk([{ project_id: "fam" }, { project_id: "other" }]);
    shell.engine["truth.review"] = async (req) => {
      if (req.projectId === "fam") {
        await oldQueue;
        return engineOk([NEW_PERSON]);
      }
      return engineOk([RECORD]);
    };
    const { page } = await harness.open(shell, { project: "fam", status: { pendingProposals: 1 } });
    await openScreen(page, "approve");
    await page.waitForFunction(() => document.querySelector("#approve-project") !== null);
    await page.waitForFunction(() => document.querySelector('[data-ovix-pane="approve"] [aria-busy="true"]') !== null);
    // The picker is off while the queue is read; the project changes elsewhere.
    await openScreen(page, "home");
    await page.locator('[data-ovix-open-project="other"]').click();
    await openScreen(page, "approve");
    // The other project's read waits for the one still out (the engine runs one at a time).
    releaseOld();
    await card(page, "prop_rec").waitFor();
    await settled(page, shell);
    assert.equal(await card(page, "prop_new").count(), 0);
    assert.equal(await card(page, "prop_rec").count(), 1);
    assert.equal(await lineOf(page, "approve", "status").innerText(), "1 suggestion(s) waiting");
    assert.equal(await paneOf(page, "approve").locator('[aria-busy="true"]').count(), 0);
    await page.close();
  });

  it("never sends the queue read of a project the user passed through while an earlier read was out", async () => {
    const shell = shellWithQueue();
    const oldQueue = held();
    shell.engine["project.list"] = () => engineOk([{ project_id: "fam" }, { project_id: "passed" }, { project_id: "chosen" }]);
    shell.engine["truth.review"] = (req) => (req.projectId === "fam" ? oldQueue.answer : engineOk([RECORD]));
    const { page } = await harness.open(shell, { project: "fam", status: { pendingProposals: 1 } });
    await openScreen(page, "approve");
    await until(() => shell.requestsOf("truth.review").length === 1, "the queue read of fam");
    // Two projects chosen in a row while fam's read is out: the first one's read is held behind
    // it, and nobody wants it any more once the second is chosen.
    await openScreen(page, "home");
    await page.locator('[data-ovix-open-project="passed"]').click();
    await page.locator('[data-ovix-status-for="passed"]').waitFor({ state: "attached" });
    await page.locator('[data-ovix-open-project="chosen"]').click();
    await page.locator('[data-ovix-status-for="chosen"]').waitFor({ state: "attached" });
    await openScreen(page, "approve");
    oldQueue.release(engineOk([NEW_PERSON]));
    await card(page, "prop_rec").waitFor();
    await settled(page, shell);
    assert.deepEqual(
      shell.requestsOf("truth.review").map((r) => r.projectId),
      ["fam", "chosen"],
    );
    assert.equal(await card(page, "prop_new").count(), 0);
    assert.equal(await lineOf(page, "approve", "status").innerText(), "1 suggestion(s) waiting");
    await page.close();
  });
});
