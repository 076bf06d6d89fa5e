import { beforeEach, describe, expect, it } from "vitest";
import { runEngineRequest, type RunTurn } from "../../src/bridge/shellClient";
import { autoPropose } from "../../src/workflow/autoPropose";
import { ScriptedShell, engineFail, engineOk } from "../support/scriptedShell";
import { until } from "../support/until";

let shell: ScriptedShell;

beforeEach(() => {
  shell = new ScriptedShell().install();
});

describe("autoPropose", () => {
  it("proposes attached, unproposed packets one after another", async () => {
    shell.engine["truth.packets"] = () =>
      engineOk([
        { packet_id: "ep_1", person_refs: ["@I1@"] },
        { packet_id: "ep_2", person_refs: ["@I2@"] },
        { packet_id: "ep_3", person_refs: ["@HINT1@"] },
        { packet_id: "ep_4" },
        { packet_id: "ep_5", person_refs: ["@I5@"] },
      ]);
    shell.engine["truth.review"] = (req) =>
      req.args.all ? engineOk([{ proposal_id: "p0", evidence_packet_id: "ep_2" }]) : engineOk([{ proposal_id: "a" }, { proposal_id: "b" }]);
    shell.engine["truth.propose"] = (req) => (req.args.packetId === "ep_5" ? engineFail("no tree") : engineOk({}));
    expect(await autoPropose("fam")).toEqual({ proposed: 1, skipped: 3, pending: 2, needsPerson: 2, errors: ["ep_5: no tree"] });
    expect(shell.requests.map((r) => `${r.cmd}${r.args.packetId ? ` ${String(r.args.packetId)}` : ""}${r.args.all ? " all" : ""}`)).toEqual([
      "truth.packets",
      "truth.review all",
      "truth.propose ep_1",
      "truth.propose ep_5",
      "truth.review",
    ]);
  });

  it("sends no proposal when every packet is already proposed", async () => {
    shell.engine["truth.packets"] = () => engineOk([{ packet_id: "ep_1", person_refs: ["@I1@"] }]);
    shell.engine["truth.review"] = () => engineOk([{ proposal_id: "p", evidence_packet_id: "ep_1" }]);
    expect(await autoPropose("fam")).toEqual({ proposed: 0, skipped: 1, pending: 1, needsPerson: 0, errors: [] });
    expect(shell.requests.some((r) => r.cmd === "truth.propose")).toBe(false);
  });

  it("tells the turn of every request it sends, also of those after the first answer", async () => {
    // Another screen's build is posted while the packets are read, and stays out: every request
    // sent after it waits behind it.
    const builds: (() => void)[] = [];
    shell.engine["share.build"] = () => new Promise((resolve) => builds.push(() => resolve(engineOk({}))));
    shell.engine["truth.packets"] = () => {
      void runEngineRequest({ cmd: "share.build", args: {} });
      return engineOk([{ packet_id: "ep_1", person_refs: ["@I1@"] }]);
    };
    shell.engine["truth.review"] = () => engineOk([]);
    shell.engine["truth.propose"] = () => engineOk({});
    const turns: RunTurn[] = [];
    await autoPropose("fam", { onTurn: (turn) => turns.push(turn) });
    expect(shell.requests.map((r) => r.cmd)).toEqual(["truth.packets", "share.build", "truth.review", "truth.propose", "truth.review"]);
    expect(turns).toEqual(["running", "waiting", "waiting", "waiting"]);
    await until(() => builds.length === 1, "the build to reach the engine");
    builds.shift()?.();
  });

  it("reports a refused packet listing", async () => {
    shell.engine["truth.packets"] = () => ({ ok: false, meta: { argv: [], exitCode: 1, durationMs: 0 } });
    expect(await autoPropose("fam")).toEqual({ proposed: 0, skipped: 0, pending: 0, needsPerson: 0, errors: ["truth.packets failed"] });
  });
});
