// @vitest-environment happy-dom
// The pause before a project's reads on Documents, drawn in strict mode on a clock of the test.
import { StrictMode, act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useAfterPause } from "./useAfterPause";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root;
let drawn: (string | null)[];

function Probe({ project }: { project: string }) {
  drawn.push(useAfterPause(project, 200));
  return null;
}

const draw = (project: string) =>
  act(async () =>
    root.render(
      <StrictMode>
        <Probe project={project} />
      </StrictMode>,
    ),
  );
const wait = (ms: number) => act(async () => void vi.advanceTimersByTime(ms));
const now = () => drawn.at(-1);

beforeEach(() => {
  vi.useFakeTimers();
  drawn = [];
  root = createRoot(document.createElement("div"));
});

afterEach(async () => {
  await act(async () => root.unmount());
  vi.useRealTimers();
});

describe("the pause before a project's reads", () => {
  it("gives the project once it has stood the pause, and nothing for a project left sooner, even when she comes back", async () => {
    await draw("rossi");
    await wait(199);
    expect(now()).toBeNull();
    await wait(1);
    expect(now()).toBe("rossi");

    // Another project: nothing at once, in no frame.
    const before = drawn.length;
    await draw("bianchi");
    expect(drawn.slice(before).every((shown) => shown === null)).toBe(true);
    await wait(100);
    // Back to the first one before the pause is over: its pause starts again.
    await draw("rossi");
    expect(now()).toBeNull();
    await wait(199);
    expect(now()).toBeNull();
    expect(drawn).not.toContain("bianchi");
    await wait(1);
    expect(now()).toBe("rossi");
  });
});
