// The citizenship checklist: "citizenship.checklist" with its 44 flags, "citizenship.status".
import { trimText } from "../lib/text";
import { CHECKLIST_FLAGS, type ChecklistFlag } from "./checklistFlags";
import { isObj, objects, objOrEmpty, str, textOrEmpty, textOrNull } from "./fields";
import { given, send, type Args, type RunOptions } from "./send";
import { embeddedObject } from "./shapes";

// ---- requests -----------------------------------------------------------------------------------

export type CitizenshipChecklistOptions = {
  pathway?: string | null;
  fromFind?: boolean;
  authCountry?: string | null;
  authRegime?: string | null;
} & Partial<Record<ChecklistFlag, boolean>>;

export function citizenshipChecklist(projectId: string, options: CitizenshipChecklistOptions = {}, run?: RunOptions) {
  const args: Args = {};
  if (given(options.pathway)) args.pathway = options.pathway;
  if (options.fromFind) args.fromFind = true;
  if (given(options.authCountry)) args.authCountry = options.authCountry;
  if (given(options.authRegime)) args.authRegime = options.authRegime;
  for (const flag of CHECKLIST_FLAGS) {
    if (options[flag]) args[flag] = true;
  }
  return send("citizenship.checklist", projectId, args, run);
}

export function citizenshipStatus(
  projectId: string,
  options: { docId?: string | null; status?: string | null; note?: string | null } = {},
  run?: RunOptions,
) {
  const args: Args = {};
  if (given(options.docId)) args.docId = options.docId;
  if (given(options.status)) args.status = options.status;
  if (given(options.note)) args.note = options.note;
  return send("citizenship.status", projectId, args, run);
}

// ---- answers ------------------------------------------------------------------------------------

export function normalizeDocStatus(word: string): string {
  const w = trimText(word).toLowerCase();
  switch (w) {
    case "":
    case "needed":
      return "identified";
    case "ordered":
      return "requested";
    case "filed":
    case "submitted":
      return "under_review";
    default:
      return w;
  }
}

export interface AuthRegime {
  id: string;
  label: string;
  instrument: string;
  instrumentDocId: string | null;
  country: string;
  forced: boolean;
  overlayNote: string;
  detail: string;
}

export interface RedFlag {
  code: string;
  title: string;
  detail: string;
  suggestedPathway: string | null;
  haltAdmin: boolean;
}

export interface SoftFlag {
  code: string;
  title: string;
  uiPosture: string;
}

export interface ChecklistDocument {
  docId: string;
  title: string;
  requirement: string;
  apostille: boolean;
  authRegime: string;
  translation: string;
  filingGrade: boolean;
  status: string;
  statusNote: string;
}

export interface ChecklistStage {
  step: number;
  title: string;
  doneWhen: string;
}

export interface IusSoliGuide {
  country: string;
  label: string;
  model: string;
  primaryProof: string;
  packTip: string;
  conditionalGate: { code: string; require: string } | null;
}

export interface CitizenshipChecklist {
  schemaVersion: number;
  authRegime: AuthRegime | null;
  pathwayId: string;
  pathwayTitle: string;
  venue: string;
  adminHalt: boolean;
  redFlags: RedFlag[];
  softFlags: SoftFlag[];
  documents: ChecklistDocument[];
  stages: ChecklistStage[];
  foreignIusSoliGuides: IusSoliGuide[];
  note: string;
  disclaimer: string | null;
  paths: { playbookDir: string | null; citizenshipMd: string | null };
  findSubjectCount: number;
}

export function readCitizenshipChecklist(data: unknown): CitizenshipChecklist {
  const root = embeddedObject(data) ?? {};
  const pathway = objOrEmpty(root.pathway);
  const triage = objOrEmpty(root.triage);
  const paths = objOrEmpty(root.paths);
  const findContext = objOrEmpty(root.find_context);
  const guides = objOrEmpty(root.foreign_ius_soli_guides);
  const regime = root.auth_regime;
  const regimeId = isObj(regime) ? str(regime.id) : undefined;
  return {
    schemaVersion: typeof root.schema_version === "number" ? root.schema_version : 1,
    authRegime:
      isObj(regime) && regimeId !== undefined
        ? {
            id: regimeId,
            label: textOrEmpty(regime, "label"),
            instrument: textOrEmpty(regime, "instrument"),
            instrumentDocId: textOrNull(regime, "instrument_doc_id"),
            country: textOrEmpty(regime, "country"),
            forced: regime.forced === true,
            overlayNote: textOrEmpty(regime, "overlay_note"),
            detail: textOrEmpty(regime, "detail"),
          }
        : null,
    pathwayId: textOrEmpty(pathway, "id"),
    pathwayTitle: textOrEmpty(pathway, "title"),
    venue: textOrEmpty(pathway, "venue"),
    adminHalt: triage.admin_halt === true,
    redFlags: objects(triage.red_flags).map((f) => ({
      code: textOrEmpty(f, "code"),
      title: textOrEmpty(f, "title"),
      detail: textOrEmpty(f, "detail"),
      suggestedPathway: textOrNull(f, "suggested_pathway"),
      haltAdmin: f.halt_admin === true,
    })),
    softFlags: objects(triage.soft_flags).map((f) => ({
      code: textOrEmpty(f, "code"),
      title: textOrEmpty(f, "title"),
      uiPosture: textOrEmpty(f, "ui_posture"),
    })),
    documents: objects(root.documents).map((d) => ({
      docId: textOrEmpty(d, "doc_id"),
      title: textOrEmpty(d, "title"),
      requirement: textOrEmpty(d, "requirement"),
      apostille: d.apostille === true,
      authRegime: textOrEmpty(d, "auth_regime"),
      translation: textOrEmpty(d, "translation"),
      filingGrade: d.filing_grade === true,
      status: normalizeDocStatus(textOrEmpty(d, "status")),
      statusNote: textOrEmpty(d, "status_note"),
    })),
    stages: objects(root.stages).map((s) => ({
      step: typeof s.step === "number" ? s.step : 0,
      title: textOrEmpty(s, "title"),
      doneWhen: textOrEmpty(s, "done_when"),
    })),
    foreignIusSoliGuides: objects(guides.countries).map((g) => {
      const gate = g.conditional_gate;
      return {
        country: textOrEmpty(g, "country"),
        label: textOrEmpty(g, "label"),
        model: textOrEmpty(g, "model"),
        primaryProof: textOrEmpty(g, "primary_proof"),
        packTip: textOrEmpty(g, "pack_tip"),
        conditionalGate: isObj(gate) ? { code: textOrEmpty(gate, "code"), require: textOrEmpty(gate, "require") } : null,
      };
    }),
    note: textOrEmpty(root, "note"),
    disclaimer: textOrNull(triage, "disclaimer"),
    paths: { playbookDir: textOrNull(paths, "playbook_dir"), citizenshipMd: textOrNull(paths, "citizenship_md") },
    findSubjectCount: typeof findContext.subject_count === "number" ? findContext.subject_count : 0,
  };
}
