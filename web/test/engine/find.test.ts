import { describe, expect, it } from "vitest";
import * as R from "../../src/engine";

const raw = (text: string) => ({ raw: text });

describe("playbook, next action, find", () => {
  it("readPlaybookPlan reads the array after progress lines and the tasks folder", () => {
    const text = 'Planned 2 tasks → /v/p/tasks\nwriting…\n[{"task_id":"t1","portal":"antenati"},{"taskId":"t2"},{"portal":"x"}]';
    const plan = R.readPlaybookPlan(raw(text));
    expect(plan.tasks).toEqual([
      { task_id: "t1", portal: "antenati" },
      { task_id: "t2", portal: "" },
    ]);
    expect(plan.tasksDir).toBe("/v/p/tasks");
    expect(plan.rawPreview).toContain('"task_id": "t1"');

    const midLine = R.readPlaybookPlan('result: {"tasks":[{"task_id":"m"}]}');
    expect(midLine.tasks).toEqual([{ task_id: "m", portal: "" }]);
    expect(midLine.tasksDir).toBeNull();

    const none = R.readPlaybookPlan(raw("nothing planned"));
    expect(none.tasks).toEqual([]);
    expect(none.rawPreview).toBe(JSON.stringify({ raw: "nothing planned" }, null, 2));
  });

  it("readNextAction", () => {
    expect(R.readNextAction({ title: "" })).toBeNull();
    expect(R.readNextAction([{ title: "x" }])).toBeNull();
    expect(
      R.readNextAction({
        id: "n1",
        title: "Order the birth record",
        years_window: "1890-1900",
        certificate_types: ["birth", " ", 3],
        actions: ["write"],
        open_link_labels: [""],
        done_when: "received",
        antenati_note: "",
        tree_tip: "add parents",
      }),
    ).toEqual({
      id: "n1",
      title: "Order the birth record",
      why: "",
      yearsWindow: "1890-1900",
      certificateTypes: ["birth"],
      actions: ["write"],
      openLinkLabels: [],
      doneWhen: "received",
      antenatiNote: null,
      treeTip: "add parents",
    });
  });

  it("readFindPlan", () => {
    const data = {
      subject_count: 2,
      note: "n",
      paths: { playbook_dir: "/pb" },
      subjects: [
        {
          person: { name: "Maria", surname: "Rossi", place: "  ", comune_suggestion: " Lucca ", birth_year: "1901" },
          open_urls: [{ url: "https://a", ladder: "1" }, { url: "http://b", label: "b" }, { label: "x" }],
          next_action: { title: "first" },
        },
        { person: { birth_year: 1902.0, birth_date: "" }, next_action: { title: "last" } },
      ],
    };
    const plan = R.readFindPlan(raw(JSON.stringify(data)));
    expect(plan.subjectCount).toBe(2);
    expect(plan.subjects[0]).toMatchObject({
      name: "Maria",
      surname: "Rossi",
      place: "Lucca",
      birthYear: 1901,
      birthDate: null,
      openUrls: [{ label: "https://a", url: "https://a", ladder: "1" }],
    });
    expect(plan.subjects[1]).toMatchObject({ name: "Unknown", surname: "", place: "", birthYear: 1902 });
    expect(plan.nextAction?.title).toBe("last");
    expect(plan.playbookDir).toBe("/pb");
    expect(plan.note).toBe("n");
    expect(R.readFindPlan({ ...data, next_action: { title: "plan" } }).nextAction?.title).toBe("plan");
  });

  it.each([
    [{ name: "Maria", surname: "Rossi", place: "Lucca" }, true],
    [{ name: " unknown ", surname: "", place: "" }, false],
    [{ name: "", surname: "Rossi", place: "" }, false],
    [{ name: "Maria", surname: "UNKNOWN", place: "" }, false],
    [{ name: "Maria", surname: "", place: "born 1901" }, false],
    [{ name: "Maria", surname: "", place: "Lucca In Tuscany" }, false],
    [{ name: "Maria", surname: "", place: "1901 Lucca" }, false],
    [{ name: "Maria", surname: "", place: "Atina" }, true],
  ])("isSearchableSubject %j", (subject, expected) => {
    expect(R.isSearchableSubject(subject)).toBe(expected);
  });
});

describe("find.checklist rows", () => {
  it("every row stays a candidate for a person to look at", () => {
    const rows = R.readFindChecklist([
      { id: "r1", text: "Nati 1890 · registro", label: "birth_register", action: "transkribus_queue", needs_human: false, checks: { year: true }, reasons: ["year ok", 3] },
      { text: "junk line", action: "approve", verdict: "accepted", writesTruth: true, needsHuman: false },
      "not a row",
      { needs_human: "no", needsHuman: false, checks: [1], reasons: "r" },
    ]);
    expect(rows).toEqual([
      {
        id: "r1",
        text: "Nati 1890 · registro",
        label: "birth_register",
        action: "transkribus_queue",
        verdict: "candidate",
        needsHuman: false,
        checks: { year: true },
        reasons: ["year ok"],
        writesTruth: false,
      },
      { id: "line-2", text: "junk line", label: "junk", action: "skip", verdict: "candidate", needsHuman: false, checks: {}, reasons: [], writesTruth: false },
      { id: "line-4", text: "", label: "junk", action: "skip", verdict: "candidate", needsHuman: false, checks: {}, reasons: [], writesTruth: false },
    ]);
  });

  it.each<[string, unknown, number | null]>([
    ["a list in text form", { raw: '[{"id":"a"}]' }, 1],
    ["an empty list", [], 0],
    ["plain text", { raw: "find-checklist: no such subcommand" }, null],
    ["an object", { rows: [] }, null],
    ["nothing", undefined, null],
  ])("%s", (_name, data, count) => {
    const rows = R.readFindChecklist(data);
    expect(rows === null ? null : rows.length).toBe(count);
  });

  it("a row without a needs_human flag needs a person", () => {
    expect(R.readFindChecklist([{ id: "x" }])?.[0]?.needsHuman).toBe(true);
  });
});
