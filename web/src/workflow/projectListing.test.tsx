// @vitest-environment happy-dom
// The project listing as Home, a project picker and the frame read it, drawn in React's strict
// mode over a stand-in for the desktop bridge whose listings answer when the test says so.
import { StrictMode, act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { EngineResponse } from "../bridge/types";
import { resetProjectListCache, type ProjectEntry } from "../engine";
import type { EngineRead } from "./engineRead";
import { useProjectListing } from "./projectListing";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const listed = (...ids: string[]): EngineResponse => ({ ok: true, data: ids.map((project_id) => ({ project_id })), meta: { argv: [], exitCode: 0, durationMs: 1 } });
const refused: EngineResponse = { ok: false, error: { code: "OVIX_EXIT", message: "vault locked" }, meta: { argv: [], exitCode: 1, durationMs: 1 } };

let listings: { vaultRoot: string | undefined; answer: (response: EngineResponse) => void }[];
let roots: Root[];

beforeEach(() => {
  listings = [];
  roots = [];
  resetProjectListCache();
  window.localStorage.clear();
  window.webkit = {
    messageHandlers: {
      ovix: {
        postMessage: (message: unknown) => {
          const { req } = (message as { args: { req: { cmd: string; vaultRoot?: string } } }).args;
          if (req.cmd !== "project.list") throw new Error(`unexpected ${req.cmd}`);
          return new Promise((resolve) =>
            listings.push({ vaultRoot: req.vaultRoot, answer: (response) => resolve(JSON.stringify({ ok: true, value: response })) }),
          );
        },
      },
    },
  };
});

afterEach(() => act(async () => roots.forEach((root) => root.unmount())));

/** Draws one reader of the listing of `folder`; answers what it showed at each drawing. */
async function reader(folder: string | null) {
  const drawn: Pick<EngineRead<ProjectEntry[]>, "state" | "data">[] = [];
  const last: { read?: EngineRead<ProjectEntry[]> } = {};
  function Probe() {
    const read = useProjectListing(folder);
    last.read = read;
    drawn.push({ state: read.state, data: read.data });
    return null;
  }
  const root = createRoot(document.createElement("div"));
  roots.push(root);
  await act(async () =>
    root.render(
      <StrictMode>
        <Probe />
      </StrictMode>,
    ),
  );
  return {
    drawn,
    ids: () => last.read?.data?.map((p) => p.project_id),
    state: () => last.read?.state,
    reread: () => last.read?.reread() ?? Promise.resolve(null),
  };
}

const answer = (at: number, response: EngineResponse) => act(async () => listings[at]?.answer(response));

describe("the project listing", () => {
  it("readers of one folder share one listing; a reader that comes moments later draws it at once; the user's re-read asks again", async () => {
    const home = await reader("");
    const picker = await reader("");
    expect(listings).toHaveLength(1);
    expect(home.state()).toBe("reading");
    await answer(0, listed("rossi", "greco"));
    expect([home.ids(), picker.ids()]).toEqual([
      ["rossi", "greco"],
      ["rossi", "greco"],
    ]);

    const later = await reader("");
    expect(later.drawn[0]).toMatchObject({ state: "read", data: [{ project_id: "rossi" }, { project_id: "greco" }] });
    expect(listings).toHaveLength(1);

    let reread: Promise<unknown> = Promise.resolve();
    await act(async () => {
      reread = home.reread();
    });
    expect(listings).toHaveLength(2);
    expect(home.state()).toBe("refreshing");
    await answer(1, listed("rossi"));
    await reread;
    expect([home.ids(), later.ids()]).toEqual([["rossi"], ["rossi", "greco"]]);
  });

  it("a refused listing is not kept: the next reader asks again; another folder is another listing", async () => {
    const first = await reader("");
    await answer(0, refused);
    expect([first.state(), first.ids()]).toEqual(["failed", undefined]);
    const second = await reader("");
    expect(listings).toHaveLength(2);
    await answer(1, listed("rossi"));
    expect(second.ids()).toEqual(["rossi"]);

    window.localStorage.setItem("ovix.vaultRoot", "/home/me/Vault");
    const other = await reader("/home/me/Vault");
    expect(other.state()).toBe("reading");
    expect(listings.map((l) => l.vaultRoot)).toEqual([undefined, undefined, "/home/me/Vault"]);
    await answer(2, listed("bianchi"));
    expect(other.ids()).toEqual(["bianchi"]);
  });

  it("without a folder nothing is read", async () => {
    const none = await reader(null);
    expect([none.state(), listings]).toEqual(["idle", []]);
  });
});
