import { describe, expect, it } from "vitest";
import * as R from "../../src/engine";

const raw = (text: string) => ({ raw: text });

describe("shapes", () => {
  it.each([
    ["array", [1], [1]],
    ["projects member", { projects: [{ a: 1 }] }, [{ a: 1 }]],
    ["raw JSON array", raw('[{"project_id":"a"}]'), [{ project_id: "a" }]],
    ["raw JSON object", raw('{"x":1}'), []],
    ["raw text", raw("no projects"), []],
    ["number", 3, []],
    ["nothing", undefined, []],
  ])("readList: %s", (_name, data, expected) => {
    expect(R.readList(data)).toEqual(expected);
  });

  it.each([
    ["non-object", "text", "text"],
    ["raw JSON", raw('{"a":1}'), { a: 1 }],
    ["raw non-JSON", raw("plain"), { raw: "plain" }],
    ["other object", { path: "/x" }, { path: "/x" }],
  ])("unwrapRaw: %s", (_name, data, expected) => {
    expect(R.unwrapRaw(data)).toEqual(expected);
  });

  it.each([
    ["whole JSON", '  {"a":1}  ', { a: 1 }],
    ["after progress lines", 'step 1 [ok]\nstep 2\n[{"task_id":"t1"}]', [{ task_id: "t1" }]],
    ["object on its own line wins over an earlier bracket mid-line", "note [x] here\n{\"a\":2}", { a: 2 }],
    ["JSON that begins mid-line", 'planned: {"b":3}', { b: 3 }],
    ["no JSON", "just text", undefined],
    ["broken JSON", "x\n{broken", undefined],
    ["blank", " \n ", undefined],
  ])("parseJsonInText: %s", (_name, text, expected) => {
    expect(R.parseJsonInText(text)).toEqual(expected);
  });

  it.each([
    ["raw with embedded JSON", raw('log\n{"a":1}'), { a: 1 }],
    ["raw without JSON stays the object", raw("hello"), { raw: "hello" }],
    ["text with JSON", 'x\n[1,2]', [1, 2]],
    ["text without JSON", "hello", "hello"],
    ["object", { a: 1 }, { a: 1 }],
  ])("readEmbeddedJson: %s", (_name, data, expected) => {
    expect(R.readEmbeddedJson(data)).toEqual(expected);
  });

  it.each([
    ["text", "id-1", "id-1"],
    ["raw first", { raw: "r", path: "p" }, "r"],
    ["path", { path: "/p" }, "/p"],
    ["secret id", { secret_id: "s" }, "s"],
    ["other", 5, null],
  ])("readResultId: %s", (_name, data, expected) => {
    expect(R.readResultId(data)).toBe(expected);
  });
});
