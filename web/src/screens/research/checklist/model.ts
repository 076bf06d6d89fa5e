// What the citizenship checklist panel offers and shows, from plain values: its lists, the 44
// special-situation flags by group, how a country's choice ticks and unticks flags, the
// arguments of the checklist request, and how a checklist answer is drawn.
import type { ChecklistDocument, CitizenshipChecklist, CitizenshipChecklistOptions, IusSoliGuide } from "../../../engine";
import { trimText } from "../../../lib/text";
import { CHECKLIST_FLAGS, type ChecklistFlag } from "../../../engine/checklistFlags";
import { text } from "../../../texts";

export interface Choice {
  value: string;
  label: string;
}

// ---- The lists ----

const PATHWAYS = [
  "JS_ADMIN_CONSULATE",
  "JS_ADMIN_COMUNE",
  "JS_JUDICIAL_1948",
  "JS_JUDICIAL_MINOR",
  "JS_JUDICIAL_VELMOR",
  "BIRTH_REG_ABROAD",
  "NAT_MARRIAGE",
  "NAT_RESIDENCY",
] as const;

const ISSUING_COUNTRIES = ["AR", "AU", "BE", "BR", "CA", "CL", "DO", "FR", "MX", "PE", "CH", "US", "UY", "VE"] as const;

const AUTH_REGIMES = ["hague_apostille", "eu_2016_1191", "ciec_16_34", "consular_or_bilateral", "none", "venue_fork"] as const;

const FOREIGN_TITLE_COUNTRIES = ["US", "BR", "AR", "VE", "CA", "AU", "FR", "DO"] as const;
/** Foreign-title countries whose label differs from the issuing-country one. */
const CONDITIONAL_FOREIGN_TITLES = new Set(["AU", "FR"]);

export function pathwayChoices(): Choice[] {
  return [{ value: "", label: text("citizenship.pathwayAuto") }, ...PATHWAYS.map((p) => ({ value: p, label: text(`citizenship.pathway.${p}`) }))];
}

export function issuingCountryChoices(): Choice[] {
  return [
    { value: "", label: text("citizenship.countryNone") },
    ...ISSUING_COUNTRIES.map((c) => ({ value: c, label: text(`citizenship.country.${c}`) })),
  ];
}

export function authRegimeChoices(): Choice[] {
  return [{ value: "", label: text("citizenship.authAuto") }, ...AUTH_REGIMES.map((r) => ({ value: r, label: text(`citizenship.auth.${r}`) }))];
}

export function foreignTitleChoices(): Choice[] {
  return [
    { value: "", label: text("citizenship.countryNone") },
    ...FOREIGN_TITLE_COUNTRIES.map((c) => ({
      value: c,
      label: text(CONDITIONAL_FOREIGN_TITLES.has(c) ? `citizenship.foreignTitle.${c}` : `citizenship.country.${c}`),
    })),
  ];
}

// ---- The flags ----

/** The flags an issuing country ticks; every other country ticks none. */
export const ISSUING_COUNTRY_FLAGS: Readonly<Record<string, readonly ChecklistFlag[]>> = {
  CH: ["flagChConv16", "flagChNatDecree"],
  FR: ["flagFrCnf", "flagFrEu1191"],
  BE: ["flagBeCopieNotExtrait", "flagBeEidWall"],
  PE: ["flagPeOnlineBlocked"],
  MX: ["flagMxSideaReject"],
  AR: ["flagArApostilleSeat", "flagArBaPrenotamiSuspended"],
};

/** The flags a foreign-title (birth) country ticks; the others tick none. */
export const FOREIGN_TITLE_FLAGS: Readonly<Record<string, readonly ChecklistFlag[]>> = {
  AU: ["flagAuBirthPost1986"],
  BR: ["flagBrDigitalDocReject", "flagBrCrcNoInteiroTeor", "flagBrNameVariant"],
  AR: ["flagArNatPost1974", "flagArCabaTwoPdf"],
  DO: ["flagDoLibroExtranjeria", "flagDoLibroTranscripcion", "flagDoActaUnicaMask"],
  VE: ["flagVeActaNotDigitized", "flagVeConsularDark", "flagVePubPaymentFirewall", "flagVeNameHispanicization"],
};

/** The flags of the Minor Issue sub-group, shown only while "Minor Issue" is ticked: the
 * foreign-title countries' flags, in the order of that table. */
export const MINOR_ISSUE_FLAGS: readonly ChecklistFlag[] = Object.values(FOREIGN_TITLE_FLAGS).flat();

export interface FlagGroup {
  id: string;
  flags: readonly ChecklistFlag[];
  /** Where the Minor Issue sub-group sits among the group's flags (before this index). */
  minorIssueAt?: number;
}

/** The flag groups in the order shown, each flag in its place. */
export const FLAG_GROUPS: readonly FlagGroup[] = [
  {
    id: "line",
    flags: ["flagMinorIssue", "flagMinorSezioni", "flagMaternal1948", "flagVelmorFail", "flagNatBeforeBirth", "flagNameMismatch", "flagPreferComune"],
    minorIssueAt: 2,
  },
  { id: "comune", flags: ["flagComuneAbis", "flagNat2yrParentGp"] },
  { id: "consulate", flags: ["flagApptImpossible", "flagConsularAbis", "flagConsularCap"] },
  { id: "court", flags: ["flagBipolarMinor", "flagSafeHarbor", "flagVelmorCourt"] },
  { id: "calendar", flags: ["flagRomeCentral", "flagBeneficioArt4", "flagRiacquisto"] },
  {
    id: "foreignAuth",
    flags: [
      "flagChConv16",
      "flagChNatDecree",
      "flagFrCnf",
      "flagFrEu1191",
      "flagFrAlgeria1962",
      "flagPeOnlineBlocked",
      "flagBeCopieNotExtrait",
      "flagBeEidWall",
      "flagBeArt11ThirdGen",
      "flagBeDual2008",
      "flagMxSideaReject",
      "flagArApostilleSeat",
      "flagArBaPrenotamiSuspended",
    ],
  },
];

export const flagLabel = (flag: ChecklistFlag) => text(`citizenship.flag.${flag}`);
export const groupTitle = (group: FlagGroup) => text(`citizenship.group.${group.id}`);

const TIP_COUNTRIES = new Set(["FR", "AU", "BR", "AR", "VE", "DO"]);

/** The tip shown under the Minor Issue flags for the chosen foreign-title country, if it has one. */
export function foreignTitleTip(country: string): string | null {
  return TIP_COUNTRIES.has(country) ? text(`citizenship.tip.${country}`) : null;
}

// ---- The user's choices and how they move ----

export type FlagMap = Readonly<Partial<Record<ChecklistFlag, true>>>;

export interface ChecklistChoices {
  /** "" = automatic. */
  pathway: string;
  /** "" = none. */
  authCountry: string;
  /** "" = automatic. */
  authRegime: string;
  /** "" = none; only inside the Minor Issue sub-group. */
  foreignTitle: string;
  /** The ticked flags: a key is present (true) or absent. */
  flags: FlagMap;
  /** The ticked flags that the issuing country added. */
  autoAuthCountry: readonly ChecklistFlag[];
  /** The ticked flags that the foreign-title country added. */
  autoForeignTitle: readonly ChecklistFlag[];
  /** Whether "Special situations (optional)" is open. */
  specialOpen: boolean;
}

export const INITIAL_CHOICES: ChecklistChoices = {
  pathway: "",
  authCountry: "",
  authRegime: "",
  foreignTitle: "",
  flags: {},
  autoAuthCountry: [],
  autoForeignTitle: [],
  specialOpen: false,
};

const ALL_FOREIGN_TITLE_FLAGS: readonly ChecklistFlag[] = Object.values(FOREIGN_TITLE_FLAGS).flat();

function without(flags: FlagMap, keys: Iterable<ChecklistFlag>): Partial<Record<ChecklistFlag, true>> {
  const next: Partial<Record<ChecklistFlag, true>> = { ...flags };
  for (const key of keys) delete next[key];
  return next;
}

/**
 * A tick or untick by hand. The hand takes the key over from both countries, so a later country
 * change leaves it alone. Unticking "Minor Issue" also clears the whole foreign-title part.
 */
export function tickFlag(choices: ChecklistChoices, flag: ChecklistFlag, on: boolean): ChecklistChoices {
  let flags: FlagMap = on ? { ...choices.flags, [flag]: true } : without(choices.flags, [flag]);
  const autoAuthCountry = choices.autoAuthCountry.filter((k) => k !== flag);
  let autoForeignTitle = choices.autoForeignTitle.filter((k) => k !== flag);
  let foreignTitle = choices.foreignTitle;
  if (flag === "flagMinorIssue" && !on) {
    flags = without(flags, [...ALL_FOREIGN_TITLE_FLAGS, ...choices.autoForeignTitle]);
    autoForeignTitle = [];
    foreignTitle = "";
  }
  return { ...choices, flags, autoAuthCountry, autoForeignTitle, foreignTitle };
}

/**
 * A country's flags in place of the previous country's: the keys the previous one added go,
 * unless the new one adds them too or the other country's list holds them; the new set is
 * ticked. A key the user had ticked by hand stays the user's: the new country does not count it
 * as added, so it survives the next change.
 */
function switchCountry(
  flags: FlagMap,
  previous: readonly ChecklistFlag[],
  other: readonly ChecklistFlag[],
  next: readonly ChecklistFlag[],
): { flags: FlagMap; added: ChecklistFlag[] } {
  const byHand = (k: ChecklistFlag) => flags[k] === true && !previous.includes(k) && !other.includes(k);
  const added = next.filter((k) => !byHand(k));
  const result = without(flags, previous.filter((k) => !next.includes(k) && !other.includes(k)));
  for (const key of next) result[key] = true;
  return { flags: result, added };
}

export function chooseIssuingCountry(choices: ChecklistChoices, country: string): ChecklistChoices {
  const next = ISSUING_COUNTRY_FLAGS[country] ?? [];
  const { flags, added } = switchCountry(choices.flags, choices.autoAuthCountry, choices.autoForeignTitle, next);
  return { ...choices, authCountry: country, flags, autoAuthCountry: added, specialOpen: choices.specialOpen || next.length > 0 };
}

export function chooseForeignTitle(choices: ChecklistChoices, country: string): ChecklistChoices {
  const next = FOREIGN_TITLE_FLAGS[country] ?? [];
  const { flags, added } = switchCountry(choices.flags, choices.autoForeignTitle, choices.autoAuthCountry, next);
  return { ...choices, foreignTitle: country, flags, autoForeignTitle: added, specialOpen: choices.specialOpen || next.length > 0 };
}

/** The ticked flags, in the order they are sent. */
export function tickedFlags(choices: ChecklistChoices): ChecklistFlag[] {
  return CHECKLIST_FLAGS.filter((flag) => choices.flags[flag] === true);
}

/** The arguments of "citizenship.checklist": only what is chosen or ticked. */
export function checklistOptions(choices: ChecklistChoices, attachPlaces: boolean): CitizenshipChecklistOptions {
  const options: CitizenshipChecklistOptions = {};
  if (choices.pathway !== "") options.pathway = choices.pathway;
  if (attachPlaces) options.fromFind = true;
  if (choices.authCountry !== "") options.authCountry = choices.authCountry;
  if (choices.authRegime !== "") options.authRegime = choices.authRegime;
  for (const flag of tickedFlags(choices)) options[flag] = true;
  return options;
}

// ---- Document statuses ----

export const OFFERED_STATUSES = [
  "identified",
  "requested",
  "received",
  "apostilled",
  "translated",
  "checklist_complete",
  "appointment_pending",
  "under_review",
  "recognized",
  "na",
  "skipped",
] as const;

/** The statuses that count as progress in the document summary, in their order. */
const PROGRESS_STATUSES = OFFERED_STATUSES.slice(0, 9);

const isOffered = (status: string) => (OFFERED_STATUSES as readonly string[]).includes(status);

/** The label of an offered status. */
export const statusLabel = (status: string) => text(`citizenship.status.${status}`);

/** The value the placeholder choice carries; never sent. */
export const OTHER_STATUS = "";

/**
 * A document's status list and what it shows. A status that is none of the offered ones shows
 * a placeholder naming it, so that every offered status, "Identified" included, is a change.
 */
export function statusChoices(status: string): { value: string; choices: Choice[] } {
  const offered = OFFERED_STATUSES.map((s) => ({ value: s, label: statusLabel(s) }));
  if (isOffered(status)) return { value: status, choices: offered };
  return { value: OTHER_STATUS, choices: [{ value: OTHER_STATUS, label: text("citizenship.statusOther", { status }) }, ...offered] };
}

// ---- The result ----

const collator = new Intl.Collator("en");

/** Filing-grade documents first, then by document id in the locale's text order. */
export function orderDocuments(documents: readonly ChecklistDocument[]): ChecklistDocument[] {
  return [...documents].sort((a, b) => Number(b.filingGrade) - Number(a.filingGrade) || collator.compare(a.docId, b.docId));
}

/** The document summary after its bold "Document status": " · {total} total · {label}". */
export function documentSummary(documents: readonly ChecklistDocument[]): string {
  const counts = new Map<string, number>();
  for (const d of documents) counts.set(d.status, (counts.get(d.status) ?? 0) + 1);
  const parts = PROGRESS_STATUSES.filter((s) => counts.has(s)).map((s) =>
    text("citizenship.summaryCount", { label: statusLabel(s), count: counts.get(s) ?? 0 }),
  );
  const label = parts.length > 0 ? parts.join(" · ") : text("citizenship.summaryDocuments", { count: documents.length });
  return text("citizenship.summaryRest", { total: documents.length, label });
}

export interface DocumentRow {
  docId: string;
  /** The title with " · filing-grade" and " · required" when they apply. */
  title: string;
  statusName: string;
  status: { value: string; choices: Choice[] };
}

export interface GuideView {
  heading: string;
  primaryProof: string;
  tip: string | null;
  gate: string | null;
}

export interface ResultView {
  pathwayId: string;
  /** " — {title}", or "" without a title. */
  pathwayTitle: string;
  venue: string | null;
  auth: { line: string; instrument: string | null; overlayNote: string | null } | null;
  disclaimer: string | null;
  adminHalt: boolean;
  /** Each: the bold code, then " [HALT ADMIN]" and " — {title}". */
  redFlags: { code: string; rest: string }[];
  /** Each: the bold code, " — {title}", and the muted " ({uiPosture})". */
  softFlags: { code: string; title: string; posture: string }[];
  /** null when the guides are not shown. */
  guides: GuideView[] | null;
  summary: string;
  documents: DocumentRow[];
  stages: { heading: string; doneWhen: string }[];
}

const nonBlank = (value: string | null | undefined): string | null => (value != null && trimText(value) !== "" ? value : null);

function guideView(g: IusSoliGuide): GuideView {
  const packTip = nonBlank(g.packTip);
  const require = nonBlank(g.conditionalGate?.require);
  return {
    heading: text("citizenship.guideHeading", { label: g.label, country: g.country }),
    primaryProof: g.primaryProof,
    tip: packTip === null ? null : text("citizenship.guideTip", { tip: packTip }),
    gate: require === null ? null : text("citizenship.guideGate", { require }),
  };
}

/**
 * The foreign ius soli guides: only when the result has some and either "Minor Issue" is ticked
 * or the engine raised the Sezioni Unite soft flag; those of the chosen foreign-title country,
 * all of them when none is chosen.
 */
function guidesShown(result: CitizenshipChecklist, choices: ChecklistChoices): GuideView[] | null {
  if (result.foreignIusSoliGuides.length === 0) return null;
  const asked = choices.flags.flagMinorIssue === true || result.softFlags.some((f) => f.code === "SF_MINOR_SEZIONI_UNITE");
  if (!asked) return null;
  const country = choices.foreignTitle;
  const guides = country === "" ? result.foreignIusSoliGuides : result.foreignIusSoliGuides.filter((g) => trimText(g.country).toUpperCase() === country);
  return guides.map(guideView);
}

export function resultView(result: CitizenshipChecklist, choices: ChecklistChoices): ResultView {
  const regime = result.authRegime;
  return {
    pathwayId: result.pathwayId,
    pathwayTitle: nonBlank(result.pathwayTitle) === null ? "" : text("citizenship.pathwayTitle", { title: result.pathwayTitle }),
    venue: nonBlank(result.venue) === null ? null : text("citizenship.venue", { venue: result.venue }),
    auth:
      regime === null
        ? null
        : {
            line:
              text("citizenship.authLine", { label: regime.label }) +
              (nonBlank(regime.country) === null ? "" : text("citizenship.authCountry", { country: regime.country })) +
              (regime.forced ? text("citizenship.authForced") : ""),
            instrument: nonBlank(regime.instrument),
            overlayNote: nonBlank(regime.overlayNote),
          },
    disclaimer: nonBlank(result.disclaimer),
    adminHalt: result.adminHalt,
    redFlags: result.redFlags.map((f) => ({
      code: f.code,
      rest: (f.haltAdmin ? text("citizenship.haltAdmin") : "") + (nonBlank(f.title) === null ? "" : text("citizenship.flagTitle", { title: f.title })),
    })),
    softFlags: result.softFlags.map((f) => ({
      code: f.code,
      title: nonBlank(f.title) === null ? "" : text("citizenship.flagTitle", { title: f.title }),
      posture: nonBlank(f.uiPosture) === null ? "" : text("citizenship.posture", { posture: f.uiPosture }),
    })),
    guides: guidesShown(result, choices),
    summary: documentSummary(result.documents),
    documents: orderDocuments(result.documents).map((d) => ({
      docId: d.docId,
      title:
        d.title +
        (d.filingGrade ? text("citizenship.filingGrade") : "") +
        (trimText(d.requirement).toLowerCase() === "required" ? text("citizenship.required") : ""),
      statusName: text("citizenship.statusFor", { docId: d.docId }),
      status: statusChoices(d.status),
    })),
    stages: result.stages.slice(0, 8).map((s) => ({
      heading: text("citizenship.stage", { step: s.step, title: s.title }),
      doneWhen: nonBlank(s.doneWhen) === null ? "" : text("citizenship.doneWhen", { doneWhen: s.doneWhen }),
    })),
  };
}

// ---- Lines ----

export function builtStatus(result: CitizenshipChecklist): string {
  let line = text("citizenship.built", { pathwayId: result.pathwayId });
  if (result.redFlags.length > 0) line += text("citizenship.builtRedFlags", { count: result.redFlags.length });
  if (result.findSubjectCount > 0) line += text("citizenship.builtLinked", { count: result.findSubjectCount });
  return line + text("citizenship.builtSaved");
}

export const loadedStatus = (result: CitizenshipChecklist) => text("citizenship.loaded", { count: result.documents.length });

export const updatedStatus = (docId: string, status: string) => text("citizenship.updated", { docId, label: statusLabel(status) });

/** The folder "Reveal playbook folder" opens: the checklist's, else the Find screen's; null when neither. */
export function playbookFolder(result: CitizenshipChecklist | null, findFolder: string | null): string | null {
  return nonBlank(result?.paths.playbookDir) ?? nonBlank(findFolder);
}
