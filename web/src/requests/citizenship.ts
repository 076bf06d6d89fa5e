// The citizenship checklist: "citizenship.checklist" with its 44 flags, "citizenship.status".
import { CHECKLIST_FLAGS, type ChecklistFlag } from "./checklistFlags";
import { given, send, type Args, type RunOptions } from "./send";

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
