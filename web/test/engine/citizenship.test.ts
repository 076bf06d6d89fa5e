import { describe, expect, it } from "vitest";
import * as R from "../../src/engine";

const raw = (text: string) => ({ raw: text });

describe("citizenship checklist", () => {
  it("reads every part with its defaults", () => {
    const data = {
      schema_version: 2,
      auth_regime: { id: "apostille", label: "Apostille", instrument_doc_id: null, forced: "yes" },
      pathway: { id: "jure_sanguinis", title: "By descent", venue: "consulate" },
      triage: {
        admin_halt: true,
        red_flags: [{ code: "R1", title: "t", suggested_pathway: "court", halt_admin: true }],
        soft_flags: [{ code: "S1", ui_posture: "warn" }],
        disclaimer: "not advice",
      },
      documents: [{ doc_id: "d1", status: "Filed", apostille: true, filing_grade: 1 }, { doc_id: "d2" }],
      stages: [{ title: "s" }, { step: 2, done_when: "w" }],
      foreign_ius_soli_guides: { countries: [{ country: "BR", conditional_gate: { code: "g" } }, { country: "AR" }] },
      paths: { citizenship_md: "/c.md" },
      find_context: { subject_count: 3 },
    };
    const c = R.readCitizenshipChecklist(raw(`log line\n${JSON.stringify(data)}`));
    expect(c.schemaVersion).toBe(2);
    expect(c.authRegime).toEqual({
      id: "apostille",
      label: "Apostille",
      instrument: "",
      instrumentDocId: null,
      country: "",
      forced: false,
      overlayNote: "",
      detail: "",
    });
    expect([c.pathwayId, c.pathwayTitle, c.venue, c.adminHalt]).toEqual(["jure_sanguinis", "By descent", "consulate", true]);
    expect(c.redFlags).toEqual([{ code: "R1", title: "t", detail: "", suggestedPathway: "court", haltAdmin: true }]);
    expect(c.softFlags).toEqual([{ code: "S1", title: "", uiPosture: "warn" }]);
    expect(c.documents.map((d) => [d.docId, d.status, d.apostille, d.filingGrade])).toEqual([
      ["d1", "under_review", true, false],
      ["d2", "identified", false, false],
    ]);
    expect(c.stages).toEqual([
      { step: 0, title: "s", doneWhen: "" },
      { step: 2, title: "", doneWhen: "w" },
    ]);
    expect(c.foreignIusSoliGuides.map((g) => g.conditionalGate)).toEqual([{ code: "g", require: "" }, null]);
    expect(c.disclaimer).toBe("not advice");
    expect(c.paths).toEqual({ playbookDir: null, citizenshipMd: "/c.md" });
    expect(c.findSubjectCount).toBe(3);

    const empty = R.readCitizenshipChecklist("nothing");
    expect([empty.schemaVersion, empty.authRegime, empty.documents, empty.findSubjectCount]).toEqual([1, null, [], 0]);
  });

  it.each([
    ["Needed", "identified"],
    [" ORDERED ", "requested"],
    ["Filed", "under_review"],
    ["submitted", "under_review"],
    ["", "identified"],
    ["obtained", "obtained"],
  ])("normalizeDocStatus(%j)", (word, expected) => {
    expect(R.normalizeDocStatus(word)).toBe(expected);
  });
});
