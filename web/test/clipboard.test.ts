import { afterEach, describe, expect, it, vi } from "vitest";
import { clearClipboardIfItHolds, copyWhenReady } from "../src/lib/clipboard";

class FakeItem {
  constructor(readonly items: Record<string, Promise<Blob>>) {}
}

describe("copyWhenReady", () => {
  afterEach(() => vi.unstubAllGlobals());

  it("starts the clipboard write at once and hands it the text when it is ready", async () => {
    const written: FakeItem[] = [];
    vi.stubGlobal("ClipboardItem", FakeItem);
    vi.stubGlobal("navigator", {
      clipboard: {
        write: async (items: FakeItem[]) => {
          written.push(...items);
          await items[0]?.items["text/plain"];
        },
      },
    });
    let resolve!: (text: string) => void;
    const copying = copyWhenReady(new Promise<string>((r) => (resolve = r)));
    expect(written).toHaveLength(1); // before the text exists
    resolve("# report\n");
    await copying;
    expect(await (await written[0]!.items["text/plain"]!).text()).toBe("# report\n");
  });

  it("fails when the text never comes, and when the clipboard refuses", async () => {
    vi.stubGlobal("ClipboardItem", FakeItem);
    vi.stubGlobal("navigator", { clipboard: { write: async (items: FakeItem[]) => void (await items[0]?.items["text/plain"]) } });
    await expect(copyWhenReady(Promise.reject(new Error("refused")))).rejects.toThrow("refused");
    vi.stubGlobal("navigator", { clipboard: { write: () => Promise.reject(new DOMException("denied", "NotAllowedError")) } });
    await expect(copyWhenReady(Promise.resolve("x"))).rejects.toThrow("denied");
  });

  it("without clipboard items, writes the text once it is ready; without a clipboard, fails", async () => {
    const writeText = vi.fn(async () => {});
    vi.stubGlobal("navigator", { clipboard: { writeText } });
    await copyWhenReady(Promise.resolve("plain"));
    expect(writeText).toHaveBeenCalledWith("plain");
    vi.stubGlobal("navigator", {});
    await expect(copyWhenReady(Promise.resolve("x"))).rejects.toThrow();
  });
});

describe("clearClipboardIfItHolds", () => {
  afterEach(() => vi.unstubAllGlobals());

  /** A clipboard that holds `held`; `fails` names the operations that reject. */
  const clipboard = (held: string, fails: { read?: boolean; write?: boolean } = {}) => {
    const board = {
      held,
      readText: vi.fn(async () => {
        if (fails.read) throw new DOMException("denied", "NotAllowedError");
        return board.held;
      }),
      writeText: vi.fn(async (text: string) => {
        if (fails.write) throw new DOMException("denied", "NotAllowedError");
        board.held = text;
      }),
    };
    vi.stubGlobal("navigator", { clipboard: board });
    return board;
  };

  it.each([
    ["still holds the value: emptied", "078-05-1120", {}, "", 1],
    ["the user copied something since: left alone", "Via Roma 12", {}, "Via Roma 12", 0],
    ["the value with more around it: left alone", "078-05-1120 ", {}, "078-05-1120 ", 0],
    ["cannot be read: left alone", "078-05-1120", { read: true }, "078-05-1120", 0],
    ["cannot be written: nothing thrown", "078-05-1120", { write: true }, "078-05-1120", 1],
  ])("%s", async (_case, held, fails, after, writes) => {
    const board = clipboard(held, fails);
    await expect(clearClipboardIfItHolds("078-05-1120")).resolves.toBeUndefined();
    expect(board.held).toBe(after);
    expect(board.writeText).toHaveBeenCalledTimes(writes);
  });

  it("without a clipboard does nothing and throws nothing", async () => {
    vi.stubGlobal("navigator", {});
    await expect(clearClipboardIfItHolds("x")).resolves.toBeUndefined();
  });
});
