import { afterEach, describe, expect, it, vi } from "vitest";
import { copyWhenReady } from "../src/lib/clipboard";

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
