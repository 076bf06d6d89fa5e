// Every engine command that a request builder of src/engine/ can send is one that the program
// lets run: the names come from the program's own allow-list (src/engine/engine_commands.json,
// which the program's rows must match when it is built), never from a list kept here. Every
// exported function of the modules is called; one that answers a promise is a request builder
// and must have sent a request.
import { beforeEach, describe, expect, it } from "vitest";
import allowed from "../../../src/engine/engine_commands.json";
import { ScriptedShell, engineOk } from "../support/scriptedShell";

const modules = import.meta.glob<Record<string, unknown>>(["../../src/engine/*.ts", "!../../src/engine/send.ts"], {
  eager: true,
});

// Arguments that let each builder's request go out whatever its signature: a project and
// identifiers (with a token in the fourth place, for the gated builders), or an options object
// in the first or second place.
const OPTIONS = {
  projectId: "fam",
  pagesProject: "fam-pages",
  portal: "antenati",
  portals: "cassette",
  mode: "mock",
  person: "@I1@",
  kind: "ssn",
  value: "078-05-1120",
  name: "Maria Rossi",
};
const ARGUMENT_LISTS: unknown[][] = [["fam", "x", "x", "token"], ["fam", OPTIONS, "x"], [OPTIONS]];

let shell: ScriptedShell;

beforeEach(() => {
  shell = new ScriptedShell().install();
  for (const cmd of allowed) shell.engine[cmd] = () => engineOk({});
});

interface Outcome {
  builder: boolean;
  sent: Set<string>;
  failures: string[];
}

async function callEveryWay(fn: (...args: unknown[]) => unknown): Promise<Outcome> {
  const outcome: Outcome = { builder: false, sent: new Set(), failures: [] };
  for (const args of ARGUMENT_LISTS) {
    const before = shell.requests.length;
    try {
      const answer = fn(...args);
      if (answer instanceof Promise) {
        outcome.builder = true;
        await answer;
      }
    } catch (err) {
      outcome.failures.push(String(err));
    }
    for (const request of shell.requests.slice(before)) outcome.sent.add(request.cmd);
  }
  if (outcome.sent.size > 0) outcome.builder = true;
  return outcome;
}

describe("the engine commands the page sends", () => {
  it("are all on the program's allow-list", async () => {
    const refused: string[] = [];
    const silent: string[] = [];
    const sent = new Set<string>();
    const called = new Set<unknown>(); // index.ts exports the others' functions again
    for (const [file, exports] of Object.entries(modules)) {
      for (const [name, value] of Object.entries(exports)) {
        if (typeof value !== "function" || called.has(value)) continue;
        called.add(value);
        const outcome = await callEveryWay(value as (...args: unknown[]) => unknown);
        if (!outcome.builder) continue;
        if (outcome.sent.size === 0) silent.push(`${file} ${name}: ${outcome.failures.join("; ") || "sent nothing"}`);
        for (const cmd of outcome.sent) {
          sent.add(cmd);
          if (!allowed.includes(cmd)) refused.push(`${file} ${name} sends "${cmd}"`);
        }
      }
    }
    expect(refused).toEqual([]);
    // A builder that could not be made to send would go unchecked.
    expect(silent).toEqual([]);
    // The page sends 36 of the 45 commands.
    expect(sent.size).toBe(36);
  });
});
