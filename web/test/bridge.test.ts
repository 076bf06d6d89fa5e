import { beforeEach, describe, expect, it } from "vitest";
import * as C from "../src/bridge/shellClient";
import { askYesNo, listenToFileDrops, onWindowClosing } from "../src/bridge/platform";
import {
  MAX_MESSAGE_DEPTH,
  MAX_REPLY_BYTES,
  ReplyTooLarge,
  invoke,
  invokeText,
  listen,
  megabytesRoundedDown,
  megabytesRoundedUp,
  nestingDepth,
} from "../src/bridge/transport";
import replyLimit from "../src/texts/replyLimit.json";
import { confirmThen } from "../src/frame/confirm";
import { truthApprove } from "../src/engine";
import { ScriptedShell, ShellError, engineOk } from "./support/scriptedShell";
import { nextTask, until } from "./support/until";

let shell: ScriptedShell;
beforeEach(() => {
  shell = new ScriptedShell().install();
});

describe("transport", () => {
  it("resolves values and rejects with the error text itself", async () => {
    shell.commands.ovix_engine_status = () => ({ ok: true, tier: "ready" });
    await expect(invoke("ovix_engine_status")).resolves.toEqual({ ok: true, tier: "ready" });
    await expect(invoke("ovix_nope")).rejects.toBe("Command ovix_nope not found");
    expect(shell.calls.map((c) => c.args)).toEqual([{}, {}]);
  });

  it("fails with an Error when the bridge itself fails", async () => {
    shell.commands.ovix_issue_confirm_token = () => {
      throw new Error("crash");
    };
    const err = await invoke("ovix_issue_confirm_token").catch((e: unknown) => e);
    expect(err).toBeInstanceOf(Error);
    delete (window as { webkit?: unknown }).webkit;
    await expect(invoke("ovix_engine_status")).rejects.toThrow("The desktop bridge is not available");
  });

  it("reads the program's answer from its JSON text, and fails on any other answer", async () => {
    shell.commands.ovix_project_status = () => ({ people: [{ name: "Maria", xref: "@I1@" }] });
    await expect(invoke("ovix_project_status")).resolves.toEqual({ people: [{ name: "Maria", xref: "@I1@" }] });
    for (const reply of [{ ok: true, value: 1 }, "{not json", "null", '"text"', "[]", '{"ok":"yes"}']) {
      (window as unknown as { webkit: unknown }).webkit = { messageHandlers: { ovix: { postMessage: async () => reply } } };
      await expect(invoke("ovix_engine_status")).rejects.toThrow("malformed reply from the desktop bridge for ovix_engine_status");
    }
  });

  it("refuses a reply too large to read, saying how large, and reads one at the limit", async () => {
    // A reply of `units` characters in all: the envelope around a text of `fill`.
    const reply = (units: number, fill = "x") => {
      const head = '{"ok":true,"value":"';
      const tail = '"}';
      return head + fill.repeat((units - head.length - tail.length) / fill.length) + tail;
    };
    const answer = (text: string) => {
      (window as unknown as { webkit: unknown }).webkit = { messageHandlers: { ovix: { postMessage: async () => text } } };
      return invoke<string>("ovix_run", { req: { cmd: "truth.review" } });
    };
    // The bound is the program's too: one number, in bytes, for both.
    expect(MAX_REPLY_BYTES).toBe(32_000_000);
    expect(MAX_REPLY_BYTES).toBe(replyLimit.maxReplyBytes);
    expect((await answer(reply(MAX_REPLY_BYTES))).length).toBe(MAX_REPLY_BYTES - 22);
    expect((await answer(reply(MAX_REPLY_BYTES - 1))).length).toBe(MAX_REPLY_BYTES - 23);
    // Just over: the line never reads as if the reply were within the limit.
    for (const over of [1, 2]) {
      const refused = await answer(reply(MAX_REPLY_BYTES + over)).catch((e: unknown) => e);
      expect(refused).toBeInstanceOf(Error);
      expect((refused as Error).message).toBe(
        "This answer is too large to show in this window: 32.1 MB, and the window takes at most 32 MB.",
      );
    }
    // The size is of the UTF-8 text: "è" is two bytes, "😀" (two characters) four; a reply of
    // 16 million "è" is 32 million bytes, over the bound though it has half as many characters.
    await expect(answer(reply(MAX_REPLY_BYTES + 2, "è"))).rejects.toThrow("window: 64.0 MB, and");
    await expect(answer(reply(MAX_REPLY_BYTES + 2, "😀"))).rejects.toThrow("window: 64.0 MB, and");
    await expect(answer(reply(MAX_REPLY_BYTES / 2 + 12, "è"))).rejects.toThrow("window: 32.1 MB, and");
    expect((await answer(reply(MAX_REPLY_BYTES / 2 + 10, "è"))).length).toBe(MAX_REPLY_BYTES / 2 - 12);
    // Strings of 32 million characters take their time on a loaded machine.
  }, 180_000);

  it("hands over an answer's JSON text as the program wrote it, with the refusals of any call", async () => {
    const replying = (reply: unknown) => {
      (window as unknown as { webkit: unknown }).webkit = { messageHandlers: { ovix: { postMessage: async () => reply } } };
      return invokeText("ovix_project_status", { projectId: "fam" });
    };
    // The answer's own text, blanks and escapes as they came, never parsed (not even checked).
    const written = '{"hasPeople":true, "people":[{"name":"A \\"B\\"","xref":"@I1@"}]}';
    await expect(replying(`{"ok":true,"value":${written}}`)).resolves.toBe(written);
    await expect(replying('{"ok":true,"value":{"cut')).rejects.toThrow("malformed reply from the desktop bridge for ovix_project_status");
    // A reply laid out otherwise is read, and its answer written again.
    await expect(replying('{ "ok": true, "value": {"indiCount": 2} }')).resolves.toBe('{"indiCount":2}');
    await expect(replying('{"ok":false,"error":"project id must be 1 to 64 bytes"}')).rejects.toBe("project id must be 1 to 64 bytes");
    const huge = await replying(`{"ok":true,"value":"${"x".repeat(MAX_REPLY_BYTES)}"}`).catch((e: unknown) => e);
    expect(huge).toBeInstanceOf(ReplyTooLarge);
    expect((huge as ReplyTooLarge).bytes).toBe(MAX_REPLY_BYTES + 22);
    expect((huge as Error).message).toBe("This answer is too large to show in this window: 32.1 MB, and the window takes at most 32 MB.");
  }, 60_000);

  it("writes sizes in megabytes so that a size over a limit never reads as the limit", () => {
    const up: [number, string][] = [
      [0, "0.0"],
      [1, "0.1"],
      [100_000, "0.1"],
      [100_001, "0.2"],
      [32_000_000, "32.0"],
      [32_000_001, "32.1"],
      [402_653_194, "402.7"],
    ];
    for (const [bytes, shown] of up) expect([bytes, megabytesRoundedUp(bytes)]).toEqual([bytes, shown]);
    const down: [number, string][] = [
      [32_000_000, "32"],
      [32_050_000, "32.0"],
      [31_999_999, "31.9"],
      [1_000_000, "1"],
    ];
    for (const [bytes, shown] of down) expect([bytes, megabytesRoundedDown(bytes)]).toEqual([bytes, shown]);
  });

  it("measures how deeply a value nests, without recursion and past shared or cyclic parts", () => {
    const chain = (depth: number) => {
      let value: Record<string, unknown> = {};
      for (let level = 1; level < depth; level++) value = { a: value };
      return value;
    };
    // Shared at every level: visited once each, though the paths through it double each level.
    let shared: unknown[] = [];
    for (let level = 1; level < 200; level++) shared = [shared, shared];
    const cyclic: Record<string, unknown> = { a: [1, "x"] };
    (cyclic.a as unknown[]).push(cyclic);
    const limit = 255;
    const cases: [string, unknown, number][] = [
      ["a number", 5, 0],
      ["null", null, 0],
      ["a text", "deep [[[[", 0],
      ["an empty object", {}, 1],
      ["an empty array", [], 1],
      ["mixed", { a: [1, { b: [] }], c: "x" }, 4],
      ["the deepest branch counts", { a: {}, b: { c: { d: [] } }, e: [] }, 4],
      ["a chain at the limit", chain(limit), limit],
      ["a chain one past it", chain(limit + 1), limit + 1],
      ["a chain 50,000 deep", chain(50000), limit + 1],
      ["a value shared 2^199 ways", shared, 200],
      ["a value that holds itself", cyclic, limit + 1],
    ];
    for (const [what, value, depth] of cases) expect(nestingDepth(value, limit), what).toBe(depth);
  });

  it("refuses arguments deeper than the program reads, before posting, with the program's own text", async () => {
    shell.commands.ovix_preview_stop = () => null;
    const nested = (depth: number) => {
      let value: Record<string, unknown> = {};
      for (let level = 1; level < depth; level++) value = { a: value };
      return value;
    };
    const refusal = "invalid IPC message: nested deeper than 256 levels";
    expect(MAX_MESSAGE_DEPTH).toBe(256);
    for (const [depth, posted] of [
      [MAX_MESSAGE_DEPTH - 1, true],
      [MAX_MESSAGE_DEPTH, false],
      [15000, false],
      [50000, false],
    ] as const) {
      const before = shell.calls.length;
      const settled = await invoke("ovix_preview_stop", nested(depth)).then(
        (value) => ({ value }),
        (error: unknown) => ({ error }),
      );
      expect(settled, `depth ${depth}`).toEqual(posted ? { value: null } : { error: refusal });
      expect(shell.calls.length - before, `depth ${depth}`).toBe(posted ? 1 : 0);
    }
  });

  it("delivers events to their own listener until it unlistens", async () => {
    const got: unknown[] = [];
    const other: unknown[] = [];
    const stop = await listen("ovix://drag-drop", (p) => got.push(p));
    await listen("ovix://drag-enter", (p) => other.push(p));
    shell.emit("ovix://drag-drop", 1, { paths: ["/a"] });
    shell.emit("ovix://drag-drop", 2, { paths: ["/wrong id"] });
    shell.emit("ovix://drag-enter", 1, { paths: ["/wrong name"] });
    await stop();
    shell.emit("ovix://drag-drop", 1, { paths: ["/late"] });
    expect(got).toEqual([{ paths: ["/a"] }]);
    expect(other).toEqual([]);
    expect(shell.calls.map((c) => [c.cmd, c.args])).toEqual([
      ["plugin:event|listen", { event: "ovix://drag-drop" }],
      ["plugin:event|listen", { event: "ovix://drag-enter" }],
      ["plugin:event|unlisten", { event: "ovix://drag-drop", eventId: 1 }],
    ]);
  });

  it("reads file drops", async () => {
    const seen: string[] = [];
    const stop = await listenToFileDrops({
      onEnter: (paths) => seen.push(`enter ${paths.join(",")}`),
      onOver: (pos) => seen.push(`over ${pos.x},${pos.y}`),
      onDrop: (paths, pos) => seen.push(`drop ${paths.join(",")} at ${pos.x},${pos.y}`),
      onLeave: () => seen.push("leave"),
    });
    shell.emit("ovix://drag-enter", 1, { paths: ["/x.jpg", 3], position: { x: 1, y: 2 } });
    shell.emit("ovix://drag-over", 2, { position: { x: 5, y: 6 } });
    shell.emit("ovix://drag-drop", 3, { paths: ["/x.jpg"], position: { x: 5, y: 6 } });
    shell.emit("ovix://drag-leave", 4, null);
    expect(seen).toEqual(["enter /x.jpg", "over 5,6", "drop /x.jpg at 5,6", "leave"]);
    await stop();
    expect(shell.calls.filter((c) => c.cmd === "plugin:event|unlisten")).toHaveLength(4);
  });

  it("a file-drop subscription is all or nothing", async () => {
    shell.commands["plugin:event|listen"] = (args) => {
      if (args.event === "ovix://drag-drop") throw new ShellError("Command plugin:event|listen not allowed by ACL");
      return shell.calls.length;
    };
    const dropped: string[][] = [];
    const err = await listenToFileDrops({ onEnter: (paths) => dropped.push(paths) }).catch((e: unknown) => e);
    expect(err).toBe("Command plugin:event|listen not allowed by ACL");
    const unlistened = shell.calls.filter((c) => c.cmd === "plugin:event|unlisten").map((c) => c.args.event);
    expect(unlistened.sort()).toEqual(["ovix://drag-enter", "ovix://drag-leave", "ovix://drag-over"]);
    shell.emit("ovix://drag-enter", 1, { paths: ["/late.jpg"] });
    expect(dropped).toEqual([]);
  });

  it("hands the work to do before the window closes to the shell's notice, until it unsubscribes", async () => {
    // What the shell runs when the user closes the window: it waits for every promise handed over.
    const closing = () => {
      const pending: Promise<unknown>[] = [];
      window.dispatchEvent(new CustomEvent("ovix-shell:closing", { detail: { waitUntil: (work: Promise<unknown>) => pending.push(work) } }));
      return pending;
    };
    let done = 0;
    const stop = onWindowClosing(async () => {
      await Promise.resolve();
      done += 1;
    });
    const pending = closing();
    expect(pending).toHaveLength(1);
    await Promise.all(pending);
    expect(done).toBe(1);
    // A notice without its waitUntil (another script's) runs nothing.
    window.dispatchEvent(new CustomEvent("ovix-shell:closing", { detail: null }));
    window.dispatchEvent(new CustomEvent("ovix-shell:closing", { detail: { waitUntil: "soon" } }));
    stop();
    expect(closing()).toHaveLength(0);
    expect(done).toBe(1);
  });
});

describe("wrappers", () => {
  it.each<[string, () => Promise<unknown>, string, Record<string, unknown>]>([
    ["runEngineRequest", () => C.runEngineRequest({ cmd: "project.list", args: {} }), "ovix_run", { req: { cmd: "project.list", args: {} } }],
    ["issueConfirmToken", () => C.issueConfirmToken(), "ovix_issue_confirm_token", {}],
    ["getEngineStatus", () => C.getEngineStatus(), "ovix_engine_status", {}],
    ["getProjectStatus", () => C.getProjectStatus("fam", "  /v  "), "ovix_project_status", { projectId: "fam", vaultRoot: "/v" }],
    ["getProjectStatus blank", () => C.getProjectStatus("fam", " \u3000"), "ovix_project_status", { projectId: "fam", vaultRoot: null }],
    ["getProjectStatus none", () => C.getProjectStatus("fam"), "ovix_project_status", { projectId: "fam", vaultRoot: null }],
    ["getProjectStatusText", () => C.getProjectStatusText("fam", "  /v  "), "ovix_project_status", { projectId: "fam", vaultRoot: "/v" }],
    ["stageTextNote", () => C.stageTextNote("hello", "note.txt"), "ovix_stage_text_note", { text: "hello", filename: "note.txt" }],
    ["pickFiles none", () => C.pickFiles(), "ovix_pick_files", { opts: null }],
    [
      "pickFiles",
      () => C.pickFiles({ title: "Pick", filters: [{ name: "Images", extensions: ["jpg"] }] }),
      "ovix_pick_files",
      { opts: { title: "Pick", filters: [{ name: "Images", extensions: ["jpg"] }] } },
    ],
    ["platformOcr", () => C.platformOcr({ imagePath: "/s.png" }), "ovix_platform_ocr", { args: { imagePath: "/s.png", imageBase64: null } }],
    ["revealPath", () => C.revealPath("/v/p"), "ovix_reveal_path", { path: "/v/p" }],
    ["openLocalUrl", () => C.openLocalUrl("http://127.0.0.1:1/"), "ovix_open_local_url", { url: "http://127.0.0.1:1/" }],
    ["openHttpsUrl", () => C.openHttpsUrl("https://a"), "ovix_open_https_url", { url: "https://a" }],
    ["openResearchUrl", () => C.openResearchUrl("https://b"), "ovix_open_research_url", { url: "https://b" }],
    ["previewLocalDist", () => C.previewLocalDist("/d"), "ovix_preview_local_dist", { path: "/d" }],
    ["previewStop all", () => C.previewStop(), "ovix_preview_stop", { path: null }],
  ])("%s", async (_name, call, cmd, args) => {
    shell.commands[cmd] = () => null;
    await call();
    expect(shell.calls).toEqual([{ cmd, args }]);
  });

  it("previews one folder at a time, never answering another folder's address", async () => {
    let port = 4000;
    shell.commands.ovix_preview_local_dist = (args) => `http://127.0.0.1:${port++}/${String(args.path)}`;
    shell.commands.ovix_open_local_url = () => null;
    const [a1, a2, b] = await Promise.all([C.previewAndOpen("family"), C.previewAndOpen("family"), C.previewAndOpen("public")]);
    expect(a1).toBe(a2);
    expect(a1).toMatch(/\/family$/);
    expect(b).toMatch(/\/public$/);
    const opened = shell.calls.filter((c) => c.cmd === "ovix_open_local_url").map((c) => c.args.url);
    expect(opened).toEqual([a1, b]);
    // Once settled, the next click starts afresh.
    const again = await C.previewAndOpen("family");
    expect(again).not.toBe(a1);

    shell.commands.ovix_preview_local_dist = () => {
      throw new ShellError("dist path not found: /x");
    };
    await expect(C.previewAndOpen("x")).rejects.toBe("dist path not found: /x");
    shell.commands.ovix_preview_local_dist = () => "http://127.0.0.1:9/";
    await expect(C.previewAndOpen("x")).resolves.toBe("http://127.0.0.1:9/");
  });

  it("failureText", () => {
    expect(C.failureText(new Error("boom"))).toBe("boom");
    expect(C.failureText("Command x not found")).toBe("Command x not found");
    expect(C.failureText(7)).toBe("7");
    expect(C.failureText({ name: "Error", message: "from another frame" })).toBe("from another frame");
  });
});

describe("the kind of an engine request", () => {
  /** The engine's answers of `cmd` wait until the test releases them, first asked first. */
  const hold = (cmd: string) => {
    const releases: (() => void)[] = [];
    shell.engine[cmd] = () => new Promise((resolve) => releases.push(() => resolve(engineOk({ answered: cmd }))));
    return releases;
  };
  const sent = () => shell.requests.map((r) => r.cmd);

  it("a background read sent after an await still waits behind the user's run", async () => {
    const builds = hold("share.build");
    shell.engine["intake.list"] = () => engineOk({ items: [] });
    const build = C.runEngineRequest({ cmd: "share.build", args: {} });
    const read = (async () => {
      // Work of its own before the request: the request still goes as what its caller said.
      await nextTask();
      return C.runEngineRequest({ cmd: "intake.list", args: {} }, C.BACKGROUND);
    })();
    let readAsked = false;
    void read.then(() => (readAsked = true));
    await until(() => builds.length === 1, "the build to be posted");
    for (let turn = 0; turn < 5; turn++) await nextTask();
    expect(sent()).toEqual(["share.build"]);
    expect(readAsked).toBe(false);
    builds.shift()?.();
    await build;
    await expect(read).resolves.toMatchObject({ ok: true });
    expect(sent()).toEqual(["share.build", "intake.list"]);
  });

  it("the user's request is posted at once, and tells its turn behind a background read", async () => {
    const reads = hold("intake.list");
    const read = C.runEngineRequest({ cmd: "intake.list", args: {} }, C.BACKGROUND);
    await until(() => reads.length === 1, "the background read to be posted");
    const builds = hold("share.build");
    const turns: string[] = [];
    const build = C.runEngineRequest({ cmd: "share.build", args: {} }, { onTurn: (turn) => turns.push(turn) });
    expect(sent()).toEqual(["intake.list", "share.build"]);
    expect(turns).toEqual(["waiting"]);
    reads.shift()?.();
    await read;
    expect(turns).toEqual(["waiting", "running"]);
    await until(() => builds.length === 1, "the build to reach the engine");
    builds.shift()?.();
    await build;
  });
});

describe("yes/no question before a gated action", () => {
  const approveFlow = () =>
    confirmThen("Approve this suggestion into your tree?", async () => {
      const token = await C.issueConfirmToken();
      return truthApprove("fam", "p1", "human", token);
    });

  it.each([
    ["No", false],
    ["Yes", true],
  ])("answer %s", async (answer, goesOn) => {
    shell.commands["plugin:dialog|message"] = () => answer;
    shell.commands.ovix_issue_confirm_token = () => "tok-1";
    shell.engine["truth.approve"] = () => engineOk({ approved: true });
    const result = await approveFlow();
    const cmds = shell.calls.map((c) => c.cmd);
    expect(shell.calls[0]).toEqual({
      cmd: "plugin:dialog|message",
      args: { message: "Approve this suggestion into your tree?", title: "Ovix", kind: "warning", buttons: "YesNo" },
    });
    if (goesOn) {
      expect(cmds).toEqual(["plugin:dialog|message", "ovix_issue_confirm_token", "ovix_run"]);
      expect(shell.requests[0]?.args.confirmToken).toBe("tok-1");
      expect(result).toMatchObject({ ok: true });
    } else {
      expect(cmds).toEqual(["plugin:dialog|message"]);
      expect(result).toBeUndefined();
    }
  });

  it("a closed box counts as No", async () => {
    shell.commands["plugin:dialog|message"] = () => "No";
    expect(await askYesNo("Reveal?")).toBe(false);
    shell.commands["plugin:dialog|message"] = () => "Yes";
    expect(await askYesNo("Reveal?")).toBe(true);
  });
});
