import { describe, expect, it } from "vitest";
import { ScreenActions, type ActionsView, type RunSettings } from "./screenActions";

// Runs whose bodies wait until the test ends them, and questions the test answers. An ended body
// does what the step says unless its run has gone stale, which it records instead.
function harness() {
  const questions: { question: string; answer: (yes: boolean | Error) => void }[] = [];
  const actions = new ScreenActions("fam", (question) =>
    new Promise<boolean>((resolve, reject) => questions.push({ question, answer: (yes) => (yes instanceof Error ? reject(yes) : resolve(yes)) })),
  );
  const ends = new Map<string, (then: End) => void>();
  const log: string[] = [];
  const confirmed: boolean[] = [];
  const run = (name: string, settings?: RunSettings) =>
    void actions.run(async ({ project, isStale }) => {
      log.push(`${name} started for ${project}`);
      const then = await new Promise<End>((resolve) => ends.set(name, resolve));
      if (isStale()) {
        log.push(`${name} stale`);
        return;
      }
      if (then[0] === "status") actions.setStatus(then[1]);
      else if (then[0] === "error") actions.setError(then[1]);
      else throw new Error(then[1]);
    }, settings);
  const settle = async () => {
    for (let i = 0; i < 5; i++) await Promise.resolve();
  };
  return {
    actions,
    log,
    confirmed,
    questions,
    run,
    end: async (name: string, then: End) => {
      ends.get(name)?.(then);
      await settle();
    },
    ask: (question: string) => void actions.confirm(question).then((yes) => confirmed.push(yes)),
    answer: async (yes: boolean | Error) => {
      questions.shift()?.answer(yes);
      await settle();
    },
  };
}

type End = ["status" | "error" | "throw", string];
type Step =
  | ["run", string, RunSettings?]
  | ["end", string, End]
  | ["project", string]
  | ["set", "status" | "error", string]
  | ["ask", string]
  | ["answer", boolean | Error]
  | ["shows", Partial<ActionsView>];

describe("screen actions", () => {
  it.each<{ name: string; steps: Step[]; log: string[]; confirmed?: boolean[] }>([
    {
      name: "a run clears both lines, holds the busy flag to its end, and a failure goes to the error line",
      steps: [
        ["set", "status", "3 waiting"],
        ["set", "error", "old"],
        ["run", "approve"],
        ["shows", { busy: true, error: "", status: "" }],
        ["end", "approve", ["throw", "token refused"]],
        ["shows", { busy: false, error: "token refused", status: "" }],
        ["run", "reject"],
        ["end", "reject", ["status", "Rejected p1"]],
        ["shows", { busy: false, error: "", status: "Rejected p1" }],
      ],
      log: ["approve started for fam", "reject started for fam"],
    },
    {
      name: "a run does not start while another holds the busy flag; a quiet run always does and clears nothing",
      steps: [
        ["set", "status", "kept"],
        ["run", "refresh"],
        ["run", "second click"],
        ["set", "status", "kept"],
        ["run", "reveal", { busy: false, clear: false }],
        ["shows", { busy: true, status: "kept" }],
        ["end", "reveal", ["status", "shown"]],
        ["shows", { busy: true, status: "shown" }],
        ["end", "refresh", ["status", "read"]],
        ["shows", { busy: false, status: "read" }],
      ],
      log: ["refresh started for fam", "reveal started for fam"],
    },
    {
      name: "a run the screen starts by itself goes while another holds the flag, and holds it too",
      steps: [
        ["run", "build for fam"],
        ["project", "other"],
        ["run", "click"],
        ["run", "build for other", { whileHeld: true }],
        ["end", "build for fam", ["status", "fam's links"]],
        ["shows", { busy: true, status: "" }],
        ["run", "click"],
        ["end", "build for other", ["status", "other's links"]],
        ["shows", { busy: false, status: "other's links" }],
      ],
      log: ["build for fam started for fam", "build for other started for other", "build for fam stale"],
    },
    {
      name: "a run goes stale once the project changes, also when it comes back to the same one",
      steps: [
        ["run", "build"],
        ["project", "other"],
        ["project", "fam"],
        ["end", "build", ["throw", "late failure"]],
        ["shows", { busy: false, error: "" }],
        ["run", "again"],
        ["project", "fam"],
        ["end", "again", ["status", "done"]],
        ["shows", { status: "done" }],
      ],
      log: ["build started for fam", "build stale", "again started for fam"],
    },
    {
      name: "a question asks once while it is open and holds the actions; only Yes for the same project goes on",
      steps: [
        ["ask", "Add Maria?"],
        ["ask", "Add Maria?"],
        ["shows", { asking: true }],
        ["run", "refresh"],
        ["answer", true],
        ["shows", { asking: false }],
        ["ask", "Add Maria?"],
        ["answer", false],
        ["ask", "Add Maria?"],
        ["project", "other"],
        ["answer", true],
        ["ask", "Add Maria?"],
        ["answer", new Error("no dialog")],
        ["shows", { asking: false, error: "no dialog" }],
      ],
      log: [],
      confirmed: [false, true, false, false, false],
    },
  ])("$name", async ({ steps, log, confirmed }) => {
    const h = harness();
    for (const step of steps) {
      if (step[0] === "run") h.run(step[1], step[2]);
      else if (step[0] === "end") await h.end(step[1], step[2]);
      else if (step[0] === "project") h.actions.setProject(step[1]);
      else if (step[0] === "set") (step[1] === "status" ? h.actions.setStatus : h.actions.setError)(step[2]);
      else if (step[0] === "ask") h.ask(step[1]);
      else if (step[0] === "answer") await h.answer(step[1]);
      else expect(h.actions.view(), JSON.stringify(step)).toMatchObject(step[1]);
    }
    expect(h.log).toEqual(log);
    if (confirmed) expect(h.confirmed).toEqual(confirmed);
  });

  it("a question outside a run asks nothing while a run holds the busy flag; the run's own step asks", async () => {
    const asked: string[] = [];
    const actions = new ScreenActions("fam", (question) => {
      asked.push(question);
      return Promise.resolve(true);
    });
    let release = () => {};
    let inside: boolean | undefined;
    const running = actions.run(async ({ confirm }) => {
      await new Promise<void>((resolve) => (release = resolve));
      inside = await confirm("Publish the site?");
    });
    expect(await actions.confirm("Add Maria?")).toBe(false);
    release();
    await running;
    expect(inside).toBe(true);
    expect(asked).toEqual(["Publish the site?"]);
  });

  it("gives each run's steps the screen's run line", async () => {
    const actions = new ScreenActions("fam");
    const said: string[] = [];
    actions.setRunLine((doing, call) => {
      said.push(doing);
      return call({ onTurn: (turn) => said.push(turn) });
    });
    await actions.run(async ({ during }) => {
      await during("Adding…", async (run) => run.onTurn?.("waiting"));
    });
    expect(said).toEqual(["Adding…", "waiting"]);
  });
});
