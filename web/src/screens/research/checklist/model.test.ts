import { describe, expect, it } from "vitest";
import { ScriptedShell, engineOk } from "../../../../test/support/scriptedShell";
import { citizenshipChecklist, readCitizenshipChecklist, type ChecklistDocument } from "../../../engine";
import { CHECKLIST_FLAGS, type ChecklistFlag } from "../../../engine/checklistFlags";
import {
  builtStatus,
  checklistOptions,
  chooseForeignTitle,
  chooseIssuingCountry,
  documentSummary,
  FLAG_GROUPS,
  flagLabel,
  FOREIGN_TITLE_FLAGS,
  foreignTitleTip,
  INITIAL_CHOICES,
  ISSUING_COUNTRY_FLAGS,
  MINOR_ISSUE_FLAGS,
  orderDocuments,
  playbookFolder,
  resultView,
  statusChoices,
  tickedFlags,
  tickFlag,
  type ChecklistChoices,
} from "./model";

type Step = ["country" | "title", string] | ["tick" | "untick", ChecklistFlag];

function walk(steps: Step[], from: ChecklistChoices = INITIAL_CHOICES): ChecklistChoices {
  return steps.reduce<ChecklistChoices>((c, [kind, value]) => {
    switch (kind) {
      case "country":
        return chooseIssuingCountry(c, value);
      case "title":
        return chooseForeignTitle(c, value);
      case "tick":
        return tickFlag(c, value as ChecklistFlag, true);
      case "untick":
        return tickFlag(c, value as ChecklistFlag, false);
    }
  }, from);
}

describe("the flag table", () => {
  it("shows each of the 44 sent flags exactly once, each with its own label", () => {
    const shown = [...FLAG_GROUPS.flatMap((g) => g.flags), ...MINOR_ISSUE_FLAGS];
    expect(shown).toHaveLength(44);
    expect(new Set(shown)).toEqual(new Set(CHECKLIST_FLAGS));
    const labels = shown.map(flagLabel);
    expect(labels.every((l) => !l.startsWith("citizenship."))).toBe(true);
    expect(new Set(labels).size).toBe(44);
  });

  it("lets the countries tick only flags of the table, the foreign-title ones being the Minor Issue sub-group", () => {
    expect(new Set(Object.values(FOREIGN_TITLE_FLAGS).flat())).toEqual(new Set(MINOR_ISSUE_FLAGS));
    const issuing = Object.values(ISSUING_COUNTRY_FLAGS).flat();
    const foreignAuth = FLAG_GROUPS.find((g) => g.id === "foreignAuth")?.flags ?? [];
    expect(issuing.every((f) => foreignAuth.includes(f))).toBe(true);
  });
});

describe("flag transitions per country", () => {
  it.each<[string, Step[], ChecklistFlag[], { auto?: ChecklistFlag[]; title?: ChecklistFlag[]; open?: boolean; foreignTitle?: string }]>([
    ["Switzerland ticks its two flags and opens the section", [["country", "CH"]], ["flagChConv16", "flagChNatDecree"], { auto: ["flagChConv16", "flagChNatDecree"], open: true }],
    ["Peru after Switzerland: the Swiss flags go", [["country", "CH"], ["country", "PE"]], ["flagPeOnlineBlocked"], { auto: ["flagPeOnlineBlocked"], open: true }],
    ["a country without flags clears the previous ones, the section stays open", [["country", "FR"], ["country", "US"]], [], { auto: [], open: true }],
    ["a country without flags does not open the section", [["country", "US"]], [], { auto: [], open: false }],
    ["choosing the same country again keeps its flags", [["country", "BE"], ["country", "BE"]], ["flagBeCopieNotExtrait", "flagBeEidWall"], { auto: ["flagBeCopieNotExtrait", "flagBeEidWall"] }],
    [
      "a Swiss flag ticked by hand before Switzerland stays after Peru",
      [["tick", "flagChConv16"], ["country", "CH"], ["country", "PE"]],
      ["flagChConv16", "flagPeOnlineBlocked"],
      { auto: ["flagPeOnlineBlocked"] },
    ],
    [
      "a country flag unticked and ticked again by hand is the user's",
      [["country", "CH"], ["untick", "flagChNatDecree"], ["tick", "flagChNatDecree"], ["country", "MX"]],
      ["flagChNatDecree", "flagMxSideaReject"],
      { auto: ["flagMxSideaReject"] },
    ],
    [
      "a country flag unticked by hand is not ticked back by another country",
      [["country", "AR"], ["untick", "flagArApostilleSeat"], ["country", "PE"]],
      ["flagPeOnlineBlocked"],
      { auto: ["flagPeOnlineBlocked"] },
    ],
    [
      "the birth country ticks its flags; another one replaces them",
      [["tick", "flagMinorIssue"], ["title", "BR"], ["title", "DO"]],
      ["flagMinorIssue", "flagDoLibroExtranjeria", "flagDoLibroTranscripcion", "flagDoActaUnicaMask"],
      { title: ["flagDoLibroExtranjeria", "flagDoLibroTranscripcion", "flagDoActaUnicaMask"], foreignTitle: "DO" },
    ],
    [
      "the birth country leaves the issuing country's flags alone",
      [["country", "AR"], ["tick", "flagMinorIssue"], ["title", "AR"], ["title", "VE"]],
      ["flagMinorIssue", "flagVeActaNotDigitized", "flagVeConsularDark", "flagVePubPaymentFirewall", "flagVeNameHispanicization", "flagArApostilleSeat", "flagArBaPrenotamiSuspended"],
      { auto: ["flagArApostilleSeat", "flagArBaPrenotamiSuspended"] },
    ],
    [
      "unticking Minor Issue removes all thirteen sub-group flags, hand ticks included, and the birth country",
      [["country", "CH"], ["tick", "flagMinorIssue"], ["title", "BR"], ["tick", "flagVeConsularDark"], ["tick", "flagAuBirthPost1986"], ["untick", "flagMinorIssue"]],
      ["flagChConv16", "flagChNatDecree"],
      { auto: ["flagChConv16", "flagChNatDecree"], title: [], foreignTitle: "" },
    ],
  ])("%s", (_name, steps, ticked, expected) => {
    const c = walk(steps);
    expect(tickedFlags(c)).toEqual(CHECKLIST_FLAGS.filter((f) => ticked.includes(f)));
    if (expected.auto) expect(c.autoAuthCountry).toEqual(expected.auto);
    if (expected.title) expect(c.autoForeignTitle).toEqual(expected.title);
    if (expected.open !== undefined) expect(c.specialOpen).toBe(expected.open);
    if (expected.foreignTitle !== undefined) expect(c.foreignTitle).toBe(expected.foreignTitle);
  });

  it("gives a tip for the six birth countries that have one", () => {
    expect(["FR", "AU", "BR", "AR", "VE", "DO", "US", "CA", ""].map((c) => foreignTitleTip(c) !== null)).toEqual([
      true, true, true, true, true, true, false, false, false,
    ]);
    expect(foreignTitleTip("AU")).toMatch(/^Australia on\/after 20 Aug 1986/);
  });
});

describe("the checklist request", () => {
  it.each<[string, ChecklistChoices, boolean, Record<string, unknown>]>([
    ["nothing chosen, places attached", INITIAL_CHOICES, true, { fromFind: true }],
    ["nothing chosen, places not attached", INITIAL_CHOICES, false, {}],
    [
      "every list chosen and flags ticked, sent in table order",
      walk([["tick", "flagSafeHarbor"], ["country", "CL"], ["tick", "flagNatBeforeBirth"]], { ...INITIAL_CHOICES, pathway: "JS_JUDICIAL_1948", authRegime: "ciec_16_34" }),
      false,
      { pathway: "JS_JUDICIAL_1948", authCountry: "CL", authRegime: "ciec_16_34", flagNatBeforeBirth: true, flagSafeHarbor: true },
    ],
    [
      "France's flags, then one unticked: only the ticked one goes",
      walk([["country", "FR"], ["untick", "flagFrCnf"]]),
      true,
      { fromFind: true, authCountry: "FR", flagFrEu1191: true },
    ],
  ])("%s", async (_name, choices, attach, args) => {
    const shell = new ScriptedShell().install();
    shell.engine["citizenship.checklist"] = () => engineOk({});
    await citizenshipChecklist("fam", checklistOptions(choices, attach));
    expect(shell.requests).toHaveLength(1);
    expect(JSON.stringify(shell.requests[0]!.args)).toBe(JSON.stringify(args));
  });
});

const doc = (docId: string, status: string, more: Partial<ChecklistDocument> = {}): ChecklistDocument => ({
  docId,
  title: `Title ${docId}`,
  requirement: "",
  apostille: false,
  authRegime: "",
  translation: "",
  filingGrade: false,
  status,
  statusNote: "",
  ...more,
});

describe("documents", () => {
  it("puts filing-grade documents first, then orders by id", () => {
    const docs = [doc("DOC_b", "identified"), doc("DOC_Z", "identified", { filingGrade: true }), doc("doc_a", "identified"), doc("DOC_C", "identified", { filingGrade: true })];
    expect(orderDocuments(docs).map((d) => d.docId)).toEqual(["DOC_C", "DOC_Z", "doc_a", "DOC_b"]);
  });

  it.each<[string, ChecklistDocument[], string]>([
    ["progress statuses in their order", [doc("a", "received"), doc("b", "identified"), doc("c", "received"), doc("d", "recognized")], " · 4 total · Identified 1 · Received 2 · Recognized 1"],
    ["N/A, skipped and unknown statuses are not progress", [doc("a", "na"), doc("b", "skipped"), doc("c", "lost")], " · 3 total · 3 document(s)"],
    ["a mix counts only the progress ones", [doc("a", "na"), doc("b", "under_review")], " · 2 total · Under review 1"],
    ["no documents", [], " · 0 total · 0 document(s)"],
  ])("summary: %s", (_name, docs, summary) => {
    expect(documentSummary(docs)).toBe(summary);
  });

  it.each<[string, string, string, string[]]>([
    ["an offered status is selected", "apostilled", "apostilled", []],
    ["N/A is offered", "na", "na", []],
    ["another status shows a placeholder naming it, so Identified is a change", "lost", "", ["— lost —"]],
  ])("status list: %s", (_name, status, value, extra) => {
    const { value: shown, choices } = statusChoices(status);
    expect(shown).toBe(value);
    expect(choices.map((c) => c.label)).toEqual([
      ...extra,
      "Identified", "Requested", "Received", "Apostilled", "Translated", "Checklist complete",
      "Appointment pending", "Under review", "Recognized", "N/A", "Skipped",
    ]);
    expect(choices.find((c) => c.value === value)).toBeDefined();
  });

  it("reads engine words into the offered statuses", () => {
    const read = readCitizenshipChecklist({ documents: [{ doc_id: "a", status: "submitted" }, { doc_id: "b", status: "Ordered" }, { doc_id: "c", status: "archived" }] });
    expect(resultView(read, INITIAL_CHOICES).documents.map((d) => d.status.choices.find((c) => c.value === d.status.value)?.label)).toEqual([
      "Under review",
      "Requested",
      "— archived —",
    ]);
  });
});

const answer = {
  pathway: { id: "JS_ADMIN_CONSULATE", title: "Consulate", venue: "Consulate of Miami" },
  auth_regime: { id: "hague_apostille", label: "Hague apostille", instrument: "Apostille (state SOS)", country: "US", forced: true, overlay_note: "" },
  triage: {
    admin_halt: true,
    disclaimer: "Not legal advice.",
    red_flags: [{ code: "RF_1948", title: "Maternal line before 1948", halt_admin: true }, { code: "RF_NAME", title: "" }],
    soft_flags: [{ code: "SF_MINOR_SEZIONI_UNITE", title: "Watch", ui_posture: "info" }],
  },
  documents: [
    { doc_id: "DOC_US_BIRTH", title: "US birth", requirement: "required", filing_grade: true, status: "requested" },
    { doc_id: "DOC_IT_BIRTH", title: "Italian birth", requirement: "optional" },
  ],
  stages: Array.from({ length: 10 }, (_, i) => ({ step: i + 1, title: `Stage ${i + 1}`, done_when: i === 0 ? "ordered" : "" })),
  foreign_ius_soli_guides: {
    countries: [
      { country: "BR", label: "Brazil", primary_proof: "Inteiro teor", pack_tip: "Paper", conditional_gate: { code: "G", require: "CNN" } },
      { country: "US", label: "United States", primary_proof: "Birth certificate", pack_tip: "" },
    ],
  },
  paths: { playbook_dir: "/vault/fam/playbook" },
  find_context: { subject_count: 2 },
};

describe("the result", () => {
  const result = readCitizenshipChecklist(answer);

  it("draws pathway, authentication, flags, documents and the first eight stages", () => {
    const view = resultView(result, INITIAL_CHOICES);
    expect([view.pathwayId, view.pathwayTitle, view.venue]).toEqual(["JS_ADMIN_CONSULATE", " — Consulate", "Venue: Consulate of Miami"]);
    expect(view.auth).toEqual({ line: "Authentication: Hague apostille · US · forced", instrument: "Apostille (state SOS)", overlayNote: null });
    expect(view.redFlags).toEqual([
      { code: "RF_1948", rest: " [HALT ADMIN] — Maternal line before 1948" },
      { code: "RF_NAME", rest: "" },
    ]);
    expect(view.softFlags).toEqual([{ code: "SF_MINOR_SEZIONI_UNITE", title: " — Watch", posture: " (info)" }]);
    expect(view.documents.map((d) => [d.docId, d.title, d.statusName])).toEqual([
      ["DOC_US_BIRTH", "US birth · filing-grade · required", "Status for DOC_US_BIRTH"],
      ["DOC_IT_BIRTH", "Italian birth", "Status for DOC_IT_BIRTH"],
    ]);
    expect(view.stages).toHaveLength(8);
    expect(view.stages[0]).toEqual({ heading: "1. Stage 1", doneWhen: " — done when: ordered" });
    expect(view.stages[7]).toEqual({ heading: "8. Stage 8", doneWhen: "" });
  });

  it.each<[string, ChecklistChoices, object, string[] | null]>([
    ["the Sezioni Unite soft flag shows every guide", INITIAL_CHOICES, answer, ["Brazil (BR)", "United States (US)"]],
    ["without it and without Minor Issue there are none", INITIAL_CHOICES, { ...answer, triage: { soft_flags: [] } }, null],
    ["Minor Issue with a birth country shows that country's", walk([["tick", "flagMinorIssue"], ["title", "BR"]]), { ...answer, triage: {} }, ["Brazil (BR)"]],
    ["no guides in the answer", walk([["tick", "flagMinorIssue"]]), { ...answer, foreign_ius_soli_guides: {} }, null],
  ])("guides: %s", (_name, choices, data, headings) => {
    const guides = resultView(readCitizenshipChecklist(data), choices).guides;
    expect(guides?.map((g) => g.heading) ?? null).toEqual(headings);
  });

  it("gives tip and gate lines only when present", () => {
    expect(resultView(result, INITIAL_CHOICES).guides).toEqual([
      { heading: "Brazil (BR)", primaryProof: "Inteiro teor", tip: "Tip: Paper", gate: "Gate: CNN" },
      { heading: "United States (US)", primaryProof: "Birth certificate", tip: null, gate: null },
    ]);
  });

  it.each<[string, object, string]>([
    ["red flags and linked subjects", answer, "Citizenship checklist · JS_ADMIN_CONSULATE · 2 red flag(s) · linked 2 Find subject(s) · saved to playbook/CITIZENSHIP.md (not legal advice; never auto-files)"],
    ["neither", { pathway: { id: "NAT_MARRIAGE" } }, "Citizenship checklist · NAT_MARRIAGE · saved to playbook/CITIZENSHIP.md (not legal advice; never auto-files)"],
  ])("build status: %s", (_name, data, line) => {
    expect(builtStatus(readCitizenshipChecklist(data))).toBe(line);
  });

  it("reveals the checklist's playbook folder, else the Find screen's, else none", () => {
    expect(playbookFolder(result, "/find/playbook")).toBe("/vault/fam/playbook");
    expect(playbookFolder(readCitizenshipChecklist({ paths: { playbook_dir: " " } }), "/find/playbook")).toBe("/find/playbook");
    expect(playbookFolder(null, "/find/playbook")).toBe("/find/playbook");
    expect(playbookFolder(null, null)).toBeNull();
  });
});
