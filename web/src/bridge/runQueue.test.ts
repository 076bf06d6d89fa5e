import { describe, expect, it } from "vitest";
import { RunDropped, createRunQueue, type RunTicket, type RunTurn } from "./runQueue";

// A queue whose calls answer when the test says so, and whose later tasks run when the test says so.
function harness() {
  const tasks: (() => void)[] = [];
  const queue = createRunQueue((run) => tasks.push(run));
  const posted: string[] = [];
  const answers = new Map<string, () => void>();
  const turns: Record<string, RunTurn[] | undefined> = {};
  const results: string[] = [];
  const submit = (name: string, background = false) => {
    turns[name] = [];
    void queue
      .submit(
        () => {
          posted.push(name);
          return new Promise<string>((resolve) => answers.set(name, () => resolve(name)));
        },
        { background, onTurn: (turn) => turns[name]?.push(turn) },
      )
      .then((answer) => results.push(answer));
  };
  const answer = async (name: string) => {
    answers.get(name)?.();
    await Promise.resolve();
    await Promise.resolve();
  };
  const runTasks = () => tasks.splice(0).forEach((run) => run());
  return { queue, posted, turns, results, submit, answer, runTasks };
}

type Step = ["user" | "background", string] | ["answer", string] | ["later"];

describe("engine run queue", () => {
  it.each<{ name: string; steps: Step[]; posted: string[]; turns: Record<string, RunTurn[]> }>([
    {
      name: "a user call is posted at once and runs when nothing is out",
      steps: [["user", "build"]],
      posted: ["build"],
      turns: { build: ["running"] },
    },
    {
      name: "a user call behind a background read waits for that one read only",
      steps: [["background", "status"], ["background", "notes"], ["user", "build"], ["answer", "status"], ["later"]],
      posted: ["status", "build"],
      turns: { status: ["running"], notes: ["waiting"], build: ["waiting", "running"] },
    },
    {
      name: "background reads go one at a time, the next a task after the last answer",
      steps: [["background", "a"], ["background", "b"], ["answer", "a"], ["later"], ["answer", "b"], ["later"]],
      posted: ["a", "b"],
      turns: { a: ["running"], b: ["waiting", "running"] },
    },
    {
      name: "held background reads wait for every user call out",
      steps: [["user", "one"], ["background", "read"], ["user", "two"], ["answer", "one"], ["later"], ["answer", "two"], ["later"]],
      posted: ["one", "two", "read"],
      turns: { one: ["running"], read: ["waiting", "running"], two: ["waiting", "running"] },
    },
    {
      name: "a user call made while the next background read is about to go is posted first",
      steps: [["background", "a"], ["background", "b"], ["answer", "a"], ["user", "next"], ["later"], ["answer", "next"], ["later"]],
      posted: ["a", "next", "b"],
      turns: { a: ["running"], b: ["waiting", "running"], next: ["running"] },
    },
    {
      name: "a later call answering first does not make the call ahead of it running twice",
      steps: [["user", "one"], ["user", "two"], ["user", "three"], ["answer", "two"], ["answer", "one"]],
      posted: ["one", "two", "three"],
      turns: { one: ["running"], two: ["waiting"], three: ["waiting", "running"] },
    },
  ])("$name", async ({ steps, posted, turns }) => {
    const h = harness();
    for (const step of steps) {
      if (step[0] === "user") h.submit(step[1]);
      else if (step[0] === "background") h.submit(step[1], true);
      else if (step[0] === "answer") await h.answer(step[1]);
      else h.runTasks();
    }
    expect(h.posted).toEqual(posted);
    expect(h.turns).toEqual(turns);
  });

  it("a held background call promoted by its caller is posted at once, as the user's; once posted it has no promotion", async () => {
    const h = harness();
    h.submit("build");
    h.submit("status", true);
    const ticket: RunTicket = {};
    const turns: RunTurn[] = [];
    void h.queue.submit(() => new Promise<string>(() => {}), { background: true, ticket, onTurn: (turn) => turns.push(turn) });
    expect(h.queue.counts()).toEqual({ out: 1, held: 2 });
    ticket.promote?.();
    expect(h.queue.counts()).toEqual({ out: 2, held: 1 });
    expect(turns).toEqual(["waiting"]);
    expect(ticket.promote).toBeUndefined();
    await h.answer("build");
    expect(turns).toEqual(["waiting", "running"]);
    // The other held read still waits for the promoted call.
    h.runTasks();
    expect(h.posted).toEqual(["build"]);
  });

  it("a held background call dropped by its caller is never posted and rejects; once posted it has no drop", async () => {
    const h = harness();
    h.submit("build");
    const ticket: RunTicket = {};
    let rejected: unknown = null;
    const sent: string[] = [];
    h.queue
      .submit(
        () => {
          sent.push("status");
          return Promise.resolve("status");
        },
        { background: true, ticket },
      )
      .catch((err: unknown) => (rejected = err));
    h.submit("notes", true);
    const second: RunTicket = {};
    void h.queue.submit(() => new Promise<string>(() => {}), { background: true, ticket: second });
    expect(h.queue.counts()).toEqual({ out: 1, held: 3 });
    ticket.drop?.();
    expect(h.queue.counts()).toEqual({ out: 1, held: 2 });
    expect(ticket.drop).toBeUndefined();
    expect(ticket.promote).toBeUndefined();
    await Promise.resolve();
    expect(rejected).toBeInstanceOf(RunDropped);
    await h.answer("build");
    h.runTasks();
    await h.answer("notes");
    h.runTasks();
    expect(h.posted).toEqual(["build", "notes"]);
    expect(sent).toEqual([]);
    // Posted: it can no longer be dropped.
    expect(second.drop).toBeUndefined();
    expect(h.queue.counts()).toEqual({ out: 1, held: 0 });
  });

  it("a waiting call is told which call it waits behind: the one the program serves, or the held read about to go", async () => {
    const queue = createRunQueue(() => {});
    const told: Record<string, [RunTurn, string | undefined][]> = {};
    const answers = new Map<string, () => void>();
    const submit = (name: string, what: string | undefined, background = false) => {
      told[name] = [];
      void queue.submit(
        () => new Promise<void>((resolve) => answers.set(name, resolve)),
        { background, onTurn: (turn, behind) => told[name]?.push([turn, behind]) },
        what,
      );
    };
    submit("files", "intake.list", true);
    submit("note", "intake.read", true);
    submit("save", "intake.add");
    submit("unnamed", undefined);
    submit("after", "find.plan");
    answers.get("files")?.();
    await Promise.resolve();
    await Promise.resolve();
    // The first listing answered; the next held read has not gone yet (its task has not run).
    submit("late", "project.list", true);
    expect(told).toEqual({
      files: [["running", undefined]],
      note: [["waiting", "intake.list"]],
      save: [
        ["waiting", "intake.list"],
        ["running", undefined],
      ],
      unnamed: [["waiting", "intake.list"]],
      after: [["waiting", "intake.list"]],
      late: [["waiting", "intake.add"]],
    });
  });

  it("answers each caller with its own call's answer and forgets what has answered", async () => {
    const h = harness();
    h.submit("a", true);
    h.submit("b", true);
    h.submit("c");
    expect(h.queue.counts()).toEqual({ out: 2, held: 1 });
    await h.answer("c");
    await h.answer("a");
    h.runTasks();
    await h.answer("b");
    expect(h.results).toEqual(["c", "a", "b"]);
    expect(h.queue.counts()).toEqual({ out: 0, held: 0 });
  });

  it("a call that fails, also at once, rejects its caller and lets the next one go", async () => {
    const queue = createRunQueue((run) => run());
    const failing = queue.submit(() => {
      throw new Error("refused");
    });
    await expect(failing).rejects.toThrow("refused");
    const rejected = queue.submit(() => Promise.reject(new Error("gone")));
    const next = queue.submit(() => Promise.resolve("read"), { background: true });
    await expect(rejected).rejects.toThrow("gone");
    await expect(next).resolves.toBe("read");
    expect(queue.counts()).toEqual({ out: 0, held: 0 });
  });
});
