import { describe, expect, it } from "vitest";
import { createRunQueue, type RunOptions } from "../bridge/runQueue";
import type { EngineResponse } from "../bridge/types";
import { KeyedRead, engineOutcome, readFailureText, type ReadOutcome, type ReadState } from "./engineRead";

type Answer = { ok: string } | { refuse: string } | { fail: string };

// Reads over a real run queue whose requests answer, and whose later tasks run, when the test says
// so. Each test names its keys after itself: requests out are shared by key across the page.
function harness(prefix: string) {
  const tasks: (() => void)[] = [];
  const queue = createRunQueue((run) => tasks.push(run));
  const posted: string[] = [];
  const pending = new Map<string, ((answer: Answer) => void)[]>();
  const fetches: string[] = [];
  const request = (name: string, run: RunOptions) =>
    queue.submit(
      () =>
        new Promise<EngineResponse>((resolve, reject) => {
          posted.push(name);
          const answer = (a: Answer) => {
            if ("fail" in a) reject(a.fail);
            else if ("refuse" in a) resolve({ ok: false, error: { code: "OVIX_EXIT", message: a.refuse }, meta: { argv: [], exitCode: 1, durationMs: 1 } });
            else resolve({ ok: true, data: a.ok, meta: { argv: [], exitCode: 0, durationMs: 1 } });
          };
          pending.set(name, [...(pending.get(name) ?? []), answer]);
        }),
      run,
    );
  const outcomes: Record<string, string[]> = {};
  const slots = new Map<string, KeyedRead<EngineResponse, string>>();
  const slot = (name: string) => {
    let found = slots.get(name);
    if (!found) {
      outcomes[name] = [];
      const made: KeyedRead<EngineResponse, string> = new KeyedRead<EngineResponse, string>(null, {
        fetch: (run) => {
          const key = JSON.parse(made.view().id ?? "[]")[0] as string;
          fetches.push(`${key}${run.background ? " background" : ""}`);
          return request(key, run);
        },
        read: (response) => engineOutcome(response, (data) => String(data)),
        onOutcome: (o) => outcomes[name]?.push(o.kind === "read" ? o.data : `${o.kind}: ${readFailureText(o, "refused")}`),
      });
      slots.set(name, made);
      found = made;
    }
    return found;
  };
  const settle = async () => {
    for (let i = 0; i < 5; i++) await Promise.resolve();
  };
  return {
    posted,
    fetches,
    outcomes,
    slot,
    key: (name: string, key: string | null) => slot(name).setKey(key === null ? null : JSON.stringify([`${prefix}:${key}`])),
    answer: async (key: string, a: Answer) => {
      const full = key.includes(":") ? key : `${prefix}:${key}`;
      const list = pending.get(full) ?? [];
      const first = list.shift();
      if (!first) throw new Error(`no request of ${full} is out`);
      first(a);
      await settle();
    },
    later: () => tasks.splice(0).forEach((run) => run()),
    userRun: (name: string) => void request(`${prefix}:${name}`, {}),
  };
}

type Step =
  | ["key", string, string | null]
  | ["read", string, "background" | "user" | "user, fresh"]
  | ["answer", string, Answer]
  | ["later"]
  | ["user run", string]
  | ["gone", string]
  | ["shows", string, { state: ReadState; data?: string; turn?: string | null; asked?: boolean }];

describe("keyed read", () => {
  it.each<{ name: string; steps: Step[]; posted: string[]; outcomes: Record<string, string[]> }>([
    {
      name: "an old key's late answer is never drawn for the new key",
      steps: [
        ["key", "s", "a"],
        ["read", "s", "background"],
        ["key", "s", "b"],
        ["shows", "s", { state: "reading" }],
        ["read", "s", "background"],
        ["answer", "a", { ok: "A" }],
        ["shows", "s", { state: "reading", turn: "waiting" }],
        ["later"],
        ["answer", "b", { ok: "B" }],
        ["shows", "s", { state: "read", data: "B" }],
      ],
      posted: ["a", "b"],
      outcomes: { s: ["B"] },
    },
    {
      name: "reads of one key share one request, in one screen and across screens",
      steps: [
        ["key", "s", "a"],
        ["key", "t", "a"],
        ["read", "s", "background"],
        ["read", "s", "background"],
        ["read", "t", "user"],
        ["answer", "a", { ok: "A" }],
        ["shows", "s", { state: "read", data: "A" }],
        ["shows", "t", { state: "read", data: "A" }],
      ],
      posted: ["a"],
      outcomes: { s: ["A"], t: ["A"] },
    },
    {
      name: "data read before stays while the key is read again, refreshing beside it",
      steps: [
        ["key", "s", "a"],
        ["read", "s", "background"],
        ["answer", "a", { ok: "A1" }],
        ["read", "s", "user"],
        ["shows", "s", { state: "refreshing", data: "A1", turn: "running" }],
        ["answer", "a", { ok: "A2" }],
        ["shows", "s", { state: "read", data: "A2", turn: null }],
      ],
      posted: ["a", "a"],
      outcomes: { s: ["A1", "A2"] },
    },
    {
      name: "a read on opening waits behind the user's run; the user's re-read of it goes at once",
      steps: [
        ["user run", "build"],
        ["key", "s", "a"],
        ["read", "s", "background"],
        ["shows", "s", { state: "reading", turn: "waiting" }],
        ["read", "s", "user"],
        ["answer", "build", { ok: "built" }],
        ["shows", "s", { state: "reading", turn: "running" }],
        ["answer", "a", { ok: "A" }],
      ],
      posted: ["build", "a"],
      outcomes: { s: ["A"] },
    },
    {
      name: "the user waits for a read once a re-read of the user's joins it, until it answers or the key changes",
      steps: [
        ["user run", "build"],
        ["key", "s", "a"],
        ["read", "s", "background"],
        ["shows", "s", { state: "reading", turn: "waiting", asked: false }],
        ["read", "s", "user"],
        ["shows", "s", { state: "reading", turn: "waiting", asked: true }],
        ["answer", "build", { ok: "built" }],
        ["answer", "a", { ok: "A" }],
        ["shows", "s", { state: "read", data: "A", asked: false }],
        ["read", "s", "user"],
        ["shows", "s", { state: "refreshing", data: "A", asked: true }],
        ["key", "s", "b"],
        ["shows", "s", { state: "reading", asked: false }],
      ],
      posted: ["build", "a", "a"],
      outcomes: { s: ["A"] },
    },
    {
      name: "a refusal and a failed call show no data and say why; a new read clears the failure",
      steps: [
        ["key", "s", "a"],
        ["read", "s", "background"],
        ["answer", "a", { ok: "A" }],
        ["read", "s", "user"],
        ["answer", "a", { refuse: "vault locked" }],
        ["shows", "s", { state: "failed" }],
        ["read", "s", "user"],
        ["shows", "s", { state: "reading" }],
        ["answer", "a", { fail: "engine run lock poisoned" }],
        ["shows", "s", { state: "failed" }],
      ],
      posted: ["a", "a", "a"],
      outcomes: { s: ["A", "refused: vault locked", "failed: engine run lock poisoned"] },
    },
    {
      name: "a fresh read joins no read out: a new request goes, and the one out is answered to nobody",
      steps: [
        ["key", "s", "a"],
        ["key", "t", "a"],
        ["read", "s", "user"],
        ["read", "s", "user, fresh"],
        ["read", "t", "user"],
        ["answer", "a", { ok: "before" }],
        ["shows", "s", { state: "reading" }],
        ["shows", "t", { state: "reading" }],
        ["answer", "a", { ok: "after" }],
        ["shows", "s", { state: "read", data: "after" }],
        ["shows", "t", { state: "read", data: "after" }],
      ],
      posted: ["a", "a"],
      outcomes: { s: ["after"], t: ["after"] },
    },
    {
      name: "a held background read that no read waits for any more is never posted; one another read still waits for is",
      steps: [
        ["user run", "build"],
        ["key", "s", "a"],
        ["read", "s", "background"],
        ["key", "t", "b"],
        ["key", "u", "b"],
        ["read", "t", "background"],
        ["read", "u", "background"],
        ["key", "s", "c"],
        ["read", "s", "background"],
        ["key", "t", "d"],
        ["gone", "u"],
        ["key", "u", "b"],
        ["read", "u", "background"],
        ["answer", "build", { ok: "built" }],
        ["later"],
        ["answer", "c", { ok: "C" }],
        ["later"],
        ["answer", "b", { ok: "B" }],
        ["shows", "s", { state: "read", data: "C" }],
        ["shows", "t", { state: "reading" }],
      ],
      posted: ["build", "c", "b"],
      outcomes: { s: ["C"], t: [], u: [] },
    },
    {
      name: "without a key nothing is read; a screen that has gone draws no answer",
      steps: [
        ["key", "s", null],
        ["read", "s", "user"],
        ["shows", "s", { state: "idle" }],
        ["key", "s", "a"],
        ["read", "s", "background"],
        ["gone", "s"],
        ["answer", "a", { ok: "A" }],
        ["shows", "s", { state: "reading" }],
      ],
      posted: ["a"],
      outcomes: { s: [] },
    },
  ])("$name", async ({ name, steps, posted, outcomes }) => {
    const h = harness(name);
    for (const step of steps) {
      if (step[0] === "key") h.key(step[1], step[2]);
      else if (step[0] === "read") void h.slot(step[1]).read(step[2] === "background" ? { background: true } : {}, { fresh: step[2] === "user, fresh" });
      else if (step[0] === "answer") await h.answer(step[1], step[2]);
      else if (step[0] === "later") h.later();
      else if (step[0] === "user run") h.userRun(step[1]);
      else if (step[0] === "gone") h.slot(step[1]).setLive(false);
      else {
        const view = h.slot(step[1]).view();
        const { state, data, turn, asked } = step[2];
        expect(
          {
            state: view.state,
            data: view.data,
            ...(turn !== undefined ? { turn: view.turn } : {}),
            ...(asked !== undefined ? { asked: view.asked } : {}),
          },
          JSON.stringify(step),
        ).toEqual({
          state,
          data,
          ...(turn !== undefined ? { turn } : {}),
          ...(asked !== undefined ? { asked } : {}),
        });
      }
    }
    expect(h.posted.map((p) => p.slice(name.length + 1))).toEqual(posted);
    expect(h.outcomes).toEqual(outcomes);
  });

  it("an answer already at hand is drawn at once and stands in for the opening read, told once; a key without one, or with a refusal, is read", async () => {
    const known = new Map<string, EngineResponse>([
      [JSON.stringify(["known", "a"]), { ok: true, data: "A", meta: { argv: [], exitCode: 0, durationMs: 1 } }],
      [JSON.stringify(["known", "refused"]), { ok: false, error: { code: "OVIX_EXIT", message: "no" }, meta: { argv: [], exitCode: 1, durationMs: 1 } }],
    ]);
    const fetches: string[] = [];
    const told: string[] = [];
    const answers: ((response: EngineResponse) => void)[] = [];
    // What the source has at hand is for the key it is asked about: the one being set.
    let current = JSON.stringify(["known", "a"]);
    const slot: KeyedRead<EngineResponse, string> = new KeyedRead<EngineResponse, string>(JSON.stringify(["known", "a"]), {
      fetch: (run) => {
        fetches.push(`${slot.view().id ?? ""}${run.background ? " background" : ""}`);
        return new Promise((resolve) => answers.push(resolve));
      },
      read: (response) => engineOutcome(response, (data) => String(data)),
      onOutcome: (o) => told.push(o.kind === "read" ? o.data : o.kind),
      known: () => known.get(current),
    });
    expect(slot.view()).toMatchObject({ state: "read", data: "A" });
    // Opened twice, as strict mode does: nothing is sent and the outcome is told once.
    slot.open();
    slot.open();
    expect({ fetches, told }).toEqual({ fetches: [], told: ["A"] });
    // The user's re-read still asks.
    void slot.read();
    expect(slot.view()).toMatchObject({ state: "refreshing", data: "A" });
    expect(fetches).toEqual(['["known","a"]']);

    for (const key of ["b", "refused"]) {
      current = JSON.stringify(["known", key]);
      slot.setKey(current);
      expect(slot.view()).toMatchObject({ state: "reading", data: undefined });
      slot.open();
    }
    expect(fetches).toEqual(['["known","a"]', '["known","b"] background', '["known","refused"] background']);
  });

  it("a read that answers the data it was given keeps that very object", async () => {
    let sent = 0;
    const read = new KeyedRead<string, { text: string }>(JSON.stringify(["same-answer"]), {
      fetch: () => Promise.resolve(sent++ === 0 ? "one" : "one"),
      read: (answer, previous): ReadOutcome<{ text: string }> =>
        previous?.text === answer ? { kind: "read", data: previous } : { kind: "read", data: { text: answer } },
    });
    await read.read();
    const first = read.view().data;
    await read.read();
    expect(read.view().data).toBe(first);
    expect(sent).toBe(2);
  });

  it("the user's re-read tells its own turn listener, also when it joins a read out", async () => {
    const h = harness("turns");
    h.userRun("build");
    h.key("s", "a");
    void h.slot("s").read({ background: true });
    const turns: string[] = [];
    const reread = h.slot("s").read({ onTurn: (turn) => turns.push(turn) });
    expect(turns).toEqual(["waiting"]);
    await h.answer("build", { ok: "built" });
    expect(turns).toEqual(["waiting", "running"]);
    await h.answer("a", { ok: "A" });
    await expect(reread).resolves.toEqual({ kind: "read", data: "A" });
    expect(h.fetches).toEqual(["turns:a background"]);
  });
});
