// @vitest-environment happy-dom
// The Find screen's hook drawn in React's strict mode inside a stand-in frame, with a scripted
// bridge whose engine answers when the test says so: a find's automatic proposal telling the
// turn of every one of its requests on the status line, and an automatic build asked for while
// a build of the same project is out going once that one has ended.
import { StrictMode, act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { runEngineRequest } from "../../bridge/shellClient";
import type { EngineResponse } from "../../bridge/types";
import { FrameActionsContext, Listeners, NO_STATUS, PaneContext, ProjectContext, StatusContext, type FrameActions } from "../../frame/frameContext";
import { requestAutoFind } from "../../workflow/autoFind";
import { ScriptedShell, engineOk } from "../../../test/support/scriptedShell";
import { until } from "../../../test/support/until";
import { useResearch, type ResearchModel } from "./useResearch";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root;
let shell: ScriptedShell;
let shown: ResearchModel;
let openings: Listeners;

/** Answers held until the test releases them, by engine command. */
let held: Map<string, (response: EngineResponse) => void>;
const hold = (cmd: string) => () => new Promise<EngineResponse>((resolve) => held.set(cmd, resolve));
async function release(cmd: string, response: EngineResponse) {
  await until(() => held.has(cmd), `${cmd} to reach the engine`);
  const answer = held.get(cmd);
  held.delete(cmd);
  await act(async () => answer?.(response));
}

function Probe({ report }: { report: (model: ResearchModel) => void }) {
  report(useResearch());
  return null;
}

const frame: FrameActions = {
  setProject: () => undefined,
  openScreen: () => undefined,
  statusChanged: () => undefined,
  onFindOpened: (listener) => openings.subscribe(listener),
};

const draw = () =>
  act(async () =>
    root.render(
      <StrictMode>
        <FrameActionsContext value={frame}>
          <ProjectContext value="fam">
            <StatusContext value={NO_STATUS}>
              <PaneContext value={true}>
                <Probe report={(model) => (shown = model)} />
              </PaneContext>
            </StatusContext>
          </ProjectContext>
        </FrameActionsContext>
      </StrictMode>,
    ),
  );

/** Lets the page's timers and answers run until `check` holds. */
const settle = (check: () => boolean, what: string) => act(() => until(check, what));

const PLAN = engineOk({ subjects: [{ person: { name: "Maria Rossi", surname: "Rossi", place: "Lucca", birth_year: 1901 }, open_urls: [] }] });

beforeEach(() => {
  sessionStorage.clear();
  held = new Map();
  openings = new Listeners();
  shell = new ScriptedShell().attach();
  root = createRoot(document.createElement("div"));
});

afterEach(() => act(async () => root.unmount()));

describe("the Find screen's hook", () => {
  it("a find's automatic proposal tells the turn of each of its requests, also after the first answer", async () => {
    shell.engine["playbook.run"] = () => engineOk({ raw: "cassette run: 1 evidence packets\nep_1 → antenati" });
    // While the packets are read another screen's build is posted and stays out; the program
    // runs one request at a time, so the listing of proposals answers only after it.
    shell.engine["truth.packets"] = () => {
      void runEngineRequest({ cmd: "share.build", args: {} });
      return engineOk([{ packet_id: "ep_1", person_refs: ["@I1@"] }]);
    };
    shell.engine["share.build"] = hold("share.build");
    shell.engine["truth.review"] = (req) => (req.args.all ? hold("truth.review")() : engineOk([{ proposal_id: "prop_1", evidence_packet_id: "ep_1" }]));
    shell.engine["truth.propose"] = () => engineOk({ proposal_id: "prop_1" });
    await draw();

    await act(async () => void shown.actions.runPractice());
    await settle(() => held.has("share.build") && shell.requests.some((r) => r.cmd === "truth.review"), "the listing of proposals to go out");
    // The busy flag is off by now; the proposal's second request waits behind the build.
    expect([shown.busy, shown.statusLine]).toEqual([false, "Waiting for your private tree to be built…"]);

    await release("share.build", engineOk({}));
    expect(shown.statusLine).toBe("Sending new finds to Approve…");
    await release("truth.review", engineOk([]));
    await settle(() => shown.statusLine.includes("sent 1 new find(s) to Approve"), "the find's status line");
    expect(shell.requests.map((r) => r.cmd).slice(-5)).toEqual(["truth.packets", "share.build", "truth.review", "truth.propose", "truth.review"]);
    expect(shown.state.showApprove).toBe(true);
  });

  it("an automatic build asked for while one of the same project is out goes once that one has ended", async () => {
    shell.engine["find.plan"] = hold("find.plan");
    await draw();
    // Opening Find without links builds them.
    await act(async () => openings.tell());
    await settle(() => held.has("find.plan"), "the first build");
    expect(shown.busy).toBe(true);

    // A note saved on Home meanwhile asks for links built afresh: not a second build at once.
    await act(async () => requestAutoFind());
    await act(async () => openings.tell());
    await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
    expect(shell.requests.filter((r) => r.cmd === "find.plan")).toHaveLength(1);

    await release("find.plan", PLAN);
    await settle(() => held.has("find.plan"), "the second build");
    expect(shell.requests.filter((r) => r.cmd === "find.plan")).toHaveLength(2);
    await release("find.plan", PLAN);
    await settle(() => !shown.busy, "the second build to end");
    expect(shown.statusLine).toBe("Ready — click the first Open link for Maria (opens in your browser; links stay here).");
    // Opened again with fresh links: nothing more.
    await act(async () => openings.tell());
    await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
    expect(shell.requests.filter((r) => r.cmd === "find.plan")).toHaveLength(2);
  });
});
