import { describe, expect, it } from "vitest";
import * as R from "../../src/engine";

const raw = (text: string) => ({ raw: text });

describe("projects and intake", () => {
  it.each([
    ["raw JSON list", raw('[{"project_id":"a"}]'), [{ project_id: "a" }]],
    ["raw not JSON", raw("oops"), []],
    [
      "ids: camelCase, empty, numeric, null falls through",
      [
        { projectId: "b", created: "2024-01-01" },
        { project_id: "" },
        { project_id: 7 },
        { project_id: null, projectId: "c" },
        { project_id: 5, projectId: "d" },
        "x",
      ],
      [{ project_id: "b", created: "2024-01-01" }, { project_id: "c" }],
    ],
    [
      "only ids the application accepts",
      ["../../etc", "<img src=x onerror=alert(1)>", "Rossi", " rossi", "rossi ", "-x", "a.b", "é", "a".repeat(65), "a".repeat(64), "0_fam-2"].map(
        (project_id) => ({ project_id }),
      ),
      [{ project_id: "a".repeat(64) }, { project_id: "0_fam-2" }],
    ],
  ])("readProjects: %s", (_name, data, expected) => {
    expect(R.readProjects(data)).toEqual(expected);
  });

  it.each([
    ["non-object", [1], { project_id: "", items: [] }],
    [
      "items",
      {
        projectId: "p",
        items: [
          { sha256: "s1", filename: "a.jpg", kind: "image", declaredTier: "primary", notes: "n" },
          { filename: "b.txt", notes: 4 },
          { kind: "x" },
        ],
      },
      {
        project_id: "p",
        items: [
          { sha256: "s1", filename: "a.jpg", kind: "image", declared_tier: "primary", notes: "n" },
          { sha256: "", filename: "b.txt", kind: "", declared_tier: "" },
        ],
      },
    ],
    ["raw read again", raw('{"project_id":"q","items":[{"sha256":"z"}]}'), {
      project_id: "q",
      items: [{ sha256: "z", filename: "", kind: "", declared_tier: "" }],
    }],
    ["raw not JSON", raw("nope"), { project_id: "", items: [] }],
  ])("readIntakeList: %s", (_name, data, expected) => {
    expect(R.readIntakeList(data)).toEqual(expected);
  });
});
