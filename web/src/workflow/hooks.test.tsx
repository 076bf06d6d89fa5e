// @vitest-environment happy-dom
// The read and action hooks as a screen uses them, drawn in React's strict mode (which runs every
// effect twice on mounting), with requests that answer when the test says so.
import { StrictMode, act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { RunOptions } from "../bridge/runQueue";
import type { EngineResponse } from "../bridge/types";
import { useEngineRead, type EngineRead } from "./engineRead";
import { useScreenActions, type ScreenActionsHook } from "./screenActions";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const ok = (data: string): EngineResponse => ({ ok: true, data, meta: { argv: [], exitCode: 0, durationMs: 1 } });

let root: Root;
let sent: { project: string; background: boolean; answer: (response: EngineResponse) => void }[];
let shown: { read?: EngineRead<string>; actions?: ScreenActionsHook };

function send(project: string, run: RunOptions): Promise<EngineResponse> {
  return new Promise((resolve) => sent.push({ project, background: run.background === true, answer: resolve }));
}

function Probe({ project, prefix, report }: { project: string; prefix: string; report: (hooks: typeof shown) => void }) {
  const read = useEngineRead(project === "" ? null : [prefix, project], (run) => send(project, run), (data) => String(data));
  const actions = useScreenActions(project);
  report({ read, actions });
  return null;
}

const draw = (project: string, prefix: string) =>
  act(async () =>
    root.render(
      <StrictMode>
        <Probe project={project} prefix={prefix} report={(hooks) => (shown = hooks)} />
      </StrictMode>,
    ),
  );

beforeEach(() => {
  sent = [];
  shown = {};
  root = createRoot(document.createElement("div"));
});

afterEach(() => act(async () => root.unmount()));

describe("the read and action hooks in strict mode", () => {
  it("an opening sends one background read; a new project's read drops the old one's late answer", async () => {
    await draw("fam", "strict-read");
    expect(sent.map((s) => [s.project, s.background])).toEqual([["fam", true]]);
    expect(shown.read?.state).toBe("reading");
    await draw("other", "strict-read");
    expect(shown.read?.state).toBe("reading");
    await act(async () => sent[0]?.answer(ok("fam's queue")));
    expect(shown.read).toMatchObject({ state: "reading", data: undefined });
    await act(async () => sent[1]?.answer(ok("other's queue")));
    expect(shown.read).toMatchObject({ state: "read", data: "other's queue" });
    expect(sent.map((s) => [s.project, s.background])).toEqual([
      ["fam", true],
      ["other", true],
    ]);
  });

  it("a re-read goes as the user's and keeps the data beside it until the answer", async () => {
    await draw("fam", "strict-reread");
    await act(async () => sent[0]?.answer(ok("one")));
    let reread: Promise<unknown> = Promise.resolve();
    await act(async () => {
      reread = shown.read?.reread() ?? reread;
    });
    expect(sent.map((s) => s.background)).toEqual([true, false]);
    expect(shown.read).toMatchObject({ state: "refreshing", data: "one" });
    await act(async () => sent[1]?.answer(ok("two")));
    await expect(reread).resolves.toEqual({ kind: "read", data: "two" });
    expect(shown.read).toMatchObject({ state: "read", data: "two" });
  });

  it("a run is stale once the project changed and leaves the lines alone then", async () => {
    await draw("fam", "strict-run");
    let release = () => {};
    let stale: boolean | undefined;
    let running: Promise<void> = Promise.resolve();
    await act(async () => {
      running =
        shown.actions?.run(async ({ isStale }) => {
          await new Promise<void>((resolve) => (release = resolve));
          stale = isStale();
          if (!stale) shown.actions?.setStatus("done");
        }) ?? running;
    });
    expect(shown.actions?.busy).toBe(true);
    await draw("other", "strict-run");
    await act(async () => {
      release();
      await running;
    });
    expect(stale).toBe(true);
    expect(shown.actions).toMatchObject({ busy: false, status: "" });
  });
});
