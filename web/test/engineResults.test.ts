import { describe, expect, it } from "vitest";
import * as R from "../src/bridge/engineResults";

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
});

describe("projects, intake, proposals, packets", () => {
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

  it("readProposals keeps optional fields only when usable", () => {
    const data = [
      {
        proposal_id: "p1",
        xref: "@I1@",
        fact: { tag: "BIRT", date: null, place: "Lucca" },
        evidencePacketId: "ep_1",
        approved_by: null,
        displayName: "Maria",
        createsIndi: false,
      },
      { proposalId: "p2", fact: { date: 1900 }, status: "approved", creates_indi: true, rejected_by: 3 },
      { proposal_id: "" },
      { xref: "@I2@" },
    ];
    expect(R.readProposals(data)).toEqual([
      {
        proposal_id: "p1",
        xref: "@I1@",
        fact: { tag: "BIRT", date: null, place: "Lucca" },
        evidence_packet_id: "ep_1",
        status: "pending",
        approved_by: null,
        display_name: "Maria",
        creates_indi: false,
      },
      { proposal_id: "p2", xref: "", fact: { tag: "" }, status: "approved", creates_indi: true },
    ]);
    expect(R.readProposals(raw('[{"proposal_id":"r"}]'))).toHaveLength(1);
    expect(R.readProposals({ projects: [{ proposal_id: "s" }] })).toHaveLength(1);
    expect(R.readProposals("text")).toEqual([]);
  });

  it("readPackets takes the first present spelling", () => {
    expect(
      R.readPackets([
        { packet_id: "ep_1", portal: "antenati", status: 2, person_refs: ["@I1@", 3] },
        { packetId: "ep_2", personRefs: ["@HINT1@"] },
        { packet_id: 9, packetId: "ep_3" },
        { packet_id: "ep_4", person_refs: "x", personRefs: ["@I2@"] },
      ]),
    ).toEqual([
      { packet_id: "ep_1", portal: "antenati", person_refs: ["@I1@"] },
      { packet_id: "ep_2", person_refs: ["@HINT1@"] },
      { packet_id: "ep_4" },
    ]);
  });

  it("readPacket reads the detail and keeps the whole value", () => {
    const value = {
      packetId: "ep_1",
      person_refs: ["@I1@", null],
      claim: { fact: "BIRT", date: "1901", place: 5 },
      portal: "antenati",
      source: { ref: "film 12" },
    };
    expect(R.readPacket(raw(JSON.stringify(value)))).toEqual({
      packetId: "ep_1",
      personRefs: ["@I1@"],
      claimFact: "BIRT",
      claimDate: "1901",
      claimPlace: null,
      portal: "antenati",
      sourceRef: "film 12",
      path: null,
      rawJson: JSON.stringify(value, null, 2),
    });
    expect(R.readPacket({ packet_id: "" })).toBeNull();
    expect(R.readPacket([{ packet_id: "x" }])).toBeNull();
  });
});

describe("share readers", () => {
  it.each([
    ["nothing", undefined, null],
    ["text first line", "  /v/share/dist \nmore", "/v/share/dist"],
    ["blank text", "  ", null],
    ["path member", { path: "  /a/b  ", raw: "x" }, "/a/b"],
    ["blank path, raw absolute", { path: " ", raw: "/srv/out\nlog" }, "/srv/out"],
    ["raw drive letter", raw("C:\\Users\\me\\site"), "C:\\Users\\me\\site"],
    ["raw naming the vault", raw("built in OvixVault dist"), "built in OvixVault dist"],
    ["raw naming share", raw("wrote share folder"), "wrote share folder"],
    ["raw other", raw("done"), null],
    ["number", 4, null],
  ])("readResultPath: %s", (_name, data, expected) => {
    expect(R.readResultPath(data)).toBe(expected);
  });

  it.each([
    ["nothing", null, { url: null, projectName: null, dryRun: false, distDir: null }],
    [
      "object",
      { url: " https://fam.pages.dev ", project_name: "fam", dryRun: true, dist_dir: "/d" },
      { url: "https://fam.pages.dev", projectName: "fam", dryRun: true, distDir: "/d" },
    ],
    ["blank url", { url: "  ", projectName: "p" }, { url: null, projectName: "p", dryRun: false, distDir: null }],
    [
      "text lines, later wins, any case",
      raw("URL: https://a\n  pages_project: fam\nurl: https://b\nDry_Run:  TRUE"),
      { url: "https://b", projectName: "fam", dryRun: true, distDir: null },
    ],
    ["plain text", "url: https://c", { url: "https://c", projectName: null, dryRun: false, distDir: null }],
  ])("readDeployResult: %s", (_name, data, expected) => {
    expect(R.readDeployResult(data)).toEqual(expected);
  });

  it("readAccessStatus, readCfCheck and readAccessPlan", () => {
    expect(R.readAccessStatus({ gated: true, domain: "d", emails: ["a", 1], local_emails: ["b"], appId: "x" })).toEqual({
      gated: true,
      domain: "d",
      emails: ["a"],
      localEmails: ["b"],
      appId: "x",
      reason: null,
    });
    expect(R.readAccessStatus("text")).toEqual({ gated: false, domain: null, emails: [], localEmails: [], appId: null, reason: null });

    expect(R.readCfCheck("x")).toEqual({ ok: false, hint: "Connect Cloudflare before publishing." });
    expect(R.readCfCheck({ ok: true })).toEqual({ ok: true, hint: "Cloudflare looks connected." });
    expect(R.readCfCheck({ ok: "yes", hint: " Log in first " })).toEqual({ ok: false, hint: "Log in first" });

    const plan = { domain: "fam.example", emails: ["a@b"], dry_run: true };
    expect(R.readAccessPlan(plan)).toEqual({
      url: "https://fam.example",
      domain: "fam.example",
      emails: ["a@b"],
      dryRun: true,
      jsonPreview: JSON.stringify(plan, null, 2),
    });
    expect(R.readAccessPlan({ url: " https://u ", domain: "d" }).url).toBe("https://u");
    expect(R.readAccessPlan(null)).toEqual({ url: null, domain: null, emails: [], dryRun: false, jsonPreview: null });
  });
});

describe("playbook, next action, pipeline, find", () => {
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

  const reads = {
    reads: [
      {
        source_sha256: "abc",
        extract_status: "ok",
        entities: [
          { kind: "year", span: "19x1" },
          { kind: "year", span: "1901" },
          { kind: "place_hint", span: "lucca" },
          { kind: "person_or_place", span: "Maria Rossi" },
          { span: "hint one" },
          { kind: "other", span: "" },
          { kind: "x", span: "b" },
          { kind: "x", span: "c" },
          { kind: "x", span: "d" },
        ],
        transcript_excerpt: "  Nata a Lucca  ",
        ocr_weak: false,
      },
      { sourceSha256: "def", ocr_weak: null, transcript_excerpt: "weak text", entities: [{ kind: "year", span: "1900" }] },
      { extract_status: "no sha" },
    ],
  };

  it("readPipelineReads and fieldsFromRead", () => {
    const list = R.readPipelineReads(raw(`running\n${JSON.stringify(reads)}`));
    expect(list.map((r) => [r.sourceSha256, r.ocrWeak])).toEqual([
      ["abc", false],
      ["def", true],
    ]);
    expect(list[0]?.entities[4]).toEqual({ kind: "hint", span: "hint one" });
    expect(list[0]?.structureStatus).toBeNull();

    expect(R.fieldsFromRead(list[0])).toEqual({
      name: "Maria Rossi",
      town: "Lucca",
      year: "1901",
      notes: "19x1, hint one, b, c\nNata a Lucca",
    });
    expect(R.fieldsFromRead(list[1])).toEqual({ name: "", town: "", year: "", notes: "weak text" });
    expect(R.fieldsFromRead(null)).toEqual({ name: "", town: "", year: "", notes: "" });

    const long = { ...list[1]!, transcriptExcerpt: "😀".repeat(600) };
    const notes = R.fieldsFromRead(long).notes;
    expect([...notes]).toHaveLength(500);
    expect(notes.endsWith("😀")).toBe(true);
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
});

describe("runs", () => {
  it("readCassetteRun", () => {
    const counted = R.readCassetteRun(raw("Cassette run: 3 evidence packets\n  ep_1 → a \n\n ep_2 → b"));
    expect(counted).toEqual({
      packetCount: 3,
      lines: ["Cassette run: 3 evidence packets", "ep_1 → a", "ep_2 → b"],
      summary: "Cassette run: 3 evidence packets\nep_1 → a\nep_2 → b",
    });
    expect(R.readCassetteRun("wrote ep_9\nother\n→ x").packetCount).toBe(2);
    const many = Array.from({ length: 15 }, (_, i) => `line ${i}`).join("\n");
    expect(R.readCassetteRun(many).summary.split("\n")).toHaveLength(12);
    expect(R.readCassetteRun({ packets: 2 }).lines).toEqual(["{", '"packets": 2', "}"]);
  });

  it("portal run, handwriting job and annotation", () => {
    expect(R.readPortalRun(raw('ran\n{"packet_id":"ep_1","packetPath":"/p","mode":"cassette"}'))).toEqual({
      packetId: "ep_1",
      packetPath: "/p",
      mode: "cassette",
      jsonPreview: JSON.stringify({ packet_id: "ep_1", packetPath: "/p", mode: "cassette" }, null, 2),
    });
    // Text without JSON stays the wrapped object, which is shown as it is.
    expect(R.readPortalRun(raw("plain output"))).toEqual({
      packetId: null,
      packetPath: null,
      mode: null,
      jsonPreview: JSON.stringify({ raw: "plain output" }, null, 2),
    });
    expect(R.readPortalRun("plain output").jsonPreview).toBe("plain output");
    expect(R.readPortalRun(undefined).jsonPreview).toBeNull();

    const job = R.readHtrSubmit({ jobId: "j1", packet_id: "ep", transcript: "x".repeat(300) });
    expect(job.jobId).toBe("j1");
    expect(job.packetId).toBe("ep");
    expect(job.transcriptPreview).toBe("x".repeat(240));

    const note = R.readAnnotate({ mode: "mock", entities: [{ label: "PER", text: "Maria" }, { text: "Lucca" }, { label: "X", text: "" }] });
    expect(note).toMatchObject({ mode: "mock", entityCount: 2, lines: ["[PER] Maria", "[?] Lucca"] });
  });
});

describe("secrets and ids", () => {
  it("readSecretRegistry", () => {
    const entries = [
      { secret_id: "s1", person: "@I1@", kind: "ssn", last4: "1234" },
      { secretId: "s2", person_xref: "@I2@" },
      { kind: "no id" },
    ];
    const expected = [
      { secret_id: "s1", person_xref: "@I1@", kind: "ssn", last4: "1234" },
      { secret_id: "s2", person_xref: "@I2@", kind: "", last4: "" },
    ];
    expect(R.readSecretRegistry({ secrets: entries })).toEqual(expected);
    expect(R.readSecretRegistry(entries)).toEqual(expected);
    expect(R.readSecretRegistry(raw(JSON.stringify(entries)))).toEqual(expected);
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

describe("texts", () => {
  it.each([
    ["stderr repeats the message", { code: "X", message: "boom", stderr: "boom\n" }, "boom"],
    ["both", { code: "X", message: "a", stderr: "b" }, "a\n\n--- stderr ---\nb"],
    ["only a code", { code: "WAIT", message: "" }, "WAIT"],
    ["stderr only", { code: "X", message: " ", stderr: " trace " }, "trace"],
    ["none", undefined, "unknown error"],
    ["empty", { code: "", message: "" }, "unknown error"],
  ])("engineErrorText: %s", (_name, error, expected) => {
    expect(R.engineErrorText(error)).toBe(expected);
  });

  it("withMissingTreeHint", () => {
    const hinted = R.withMissingTreeHint("  open truth.ged: No such file or directory ");
    expect(hinted).toBe(
      "open truth.ged: No such file or directory\n\nStart from your tree: on Inbox (or Home), use “Start from your tree (GEDCOM)…” to import a .ged file.",
    );
    expect(R.withMissingTreeHint("TRUTH.GED FileNotFoundError")).toContain("Start from your tree");
    expect(R.withMissingTreeHint("truth.ged is invalid")).toBe("truth.ged is invalid");
    expect(R.withMissingTreeHint("file not found")).toBe("file not found");
  });

  it("previewText", () => {
    expect(R.previewText("a".repeat(1201))).toBe(`${"a".repeat(1200)}…`);
    expect(R.previewText("a".repeat(1200))).toBe("a".repeat(1200));
    expect(R.previewText({ raw: "raw text", x: 1 })).toBe("raw text");
    expect(R.previewText({ a: 1 })).toBe('{\n  "a": 1\n}');
    expect(R.previewText(undefined)).toBe("");
    expect(R.previewText(42)).toBe("42");
    expect(R.previewText("😀".repeat(5), 3)).toBe("😀😀😀…");
  });
});

describe("person references", () => {
  it.each([
    [" @hint12@ ", true],
    ["@UNKNOWN@", true],
    ["@HINT@", false],
    ["@I1@", false],
    ["", false],
  ])("isUnattachedRef(%j)", (ref, expected) => {
    expect(R.isUnattachedRef(ref)).toBe(expected);
  });

  it("allRefsUnattached, unattachedReason, personLabel", () => {
    expect(R.allRefsUnattached(undefined)).toBe(true);
    expect(R.allRefsUnattached([])).toBe(true);
    expect(R.allRefsUnattached(["@HINT1@", "@unknown@"])).toBe(true);
    expect(R.allRefsUnattached(["@HINT1@", "@I1@"])).toBe(false);

    expect(R.unattachedReason(" ")).toMatch(/^This find is not attached to anyone yet\./);
    expect(R.unattachedReason("@HINT3@")).toMatch(/^This find is not attached to a person yet/);
    expect(R.unattachedReason("@I1@")).toBeNull();

    const people = [{ name: " Maria Rossi ", xref: "@I1@" }, { name: " ", xref: "@I2@" }];
    expect(R.personLabel("@I1@", people, "  Nonna ")).toBe("Nonna");
    expect(R.personLabel("@I1@", people)).toBe("Maria Rossi");
    expect(R.personLabel("@I2@", people)).toBe("@I2@");
    expect(R.personLabel("@HINT4@", people)).toBe("Not attached to anyone yet");
    expect(R.personLabel("", people, " ")).toBe("Not attached to anyone yet");
  });
});
