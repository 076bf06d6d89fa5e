// What the engine and the program answer in the browser tests of more than one screen: the
// built family site and its previews, a find plan of two people, a citizenship checklist.
import { engineOk } from "./harness.mjs";

/** Where the engine builds project "fam"'s family site. */
export const SITE_FOLDER = "/home/me/OvixVault/projects/fam/share/dist";

/**
 * Previews answered as the program's local server does: `address` (a text, or a function that
 * answers one for each start) is where a preview of a built folder opens.
 */
export function answerPreviews(shell, address = "http://127.0.0.1:41000/tree/") {
  shell.commands.ovix_preview_local_dist = typeof address === "function" ? address : () => address;
  shell.commands.ovix_open_local_url = () => null;
  shell.commands.ovix_preview_stop = () => null;
}

/** The Antenati link and the FamilySearch link of the second person of `planOfTwo`. */
export const BROWSE_LINK = "https://antenati.cultura.gov.it/search-registry/?localita=Bisacquino";
export const FAMILYSEARCH_LINK = "https://www.familysearch.org/search/record/results?q.givenName=Giuseppe&q.surname=Bianchi";

/**
 * A find plan with two people; the second, `who`, has a next action and links of every kind (one
 * that is not https among them).
 */
export const planOfTwo = (who = "Giuseppe Bianchi") =>
  engineOk({
    subject_count: 2,
    paths: { playbook_dir: "/v/alpha/playbook" },
    subjects: [
      {
        person: { name: "Maria Rossi", surname: "Rossi", place: "Lucca", birth_year: 1901 },
        open_urls: [{ label: "Antenati · browse Lucca", url: "https://antenati.cultura.gov.it/?localita=Lucca", ladder: "browse" }],
      },
      {
        person: { name: who, surname: who.split(" ")[1], place: "Bisacquino", birth_year: 1890 },
        open_urls: [
          { label: "Antenati · browse Bisacquino", url: BROWSE_LINK, ladder: "browse" },
          { label: "FamilySearch · Giuseppe Bianchi", url: FAMILYSEARCH_LINK },
          { label: "Ellis Island passengers", url: "https://heritage.statueofliberty.org/passenger?name=Bianchi" },
          { label: "Nati 1865 · Bisacquino", url: "https://antenati.cultura.gov.it/?anno=1865", ladder: "stato_civile_climb" },
          { label: "Nati 1890 · Bisacquino", url: "https://antenati.cultura.gov.it/?anno=1890", ladder: "stato_civile_year" },
          { label: "Not https", url: "http://example.org/" },
        ],
        next_action: {
          id: "birth",
          title: "Find the birth act (1888–1892)",
          why: "Births in Bisacquino are online for these years.",
          years_window: "1888–1892",
          certificate_types: ["birth act"],
          actions: ["Open the Antenati browse link", "Pick Nati 1890"],
          open_link_labels: ["Antenati · browse Bisacquino", "FamilySearch · Giuseppe Bianchi"],
          done_when: "You have the act number",
        },
      },
    ],
  });

/** The data of a citizenship checklist with a red flag and documents in three states, with `overrides`. */
export const checklistAnswer = (overrides = {}) => ({
  schema_version: 1,
  pathway: { id: "JS_ADMIN_CONSULATE", title: "Jure sanguinis — consulate", venue: "Consulate" },
  triage: { red_flags: [{ code: "RF_NAME", title: "Name mismatch", halt_admin: false }], soft_flags: [], disclaimer: "Not legal advice." },
  documents: [
    { doc_id: "DOC_US_MARRIAGE", title: "US marriage", status: "needed" },
    { doc_id: "DOC_IT_BIRTH", title: "Italian birth act", filing_grade: true, requirement: "required", status: "ordered" },
    { doc_id: "DOC_NATURALIZATION", title: "Naturalization record", status: "archived" },
  ],
  stages: [{ step: 1, title: "Collect", done_when: "all ordered" }],
  paths: { playbook_dir: "/vault/fam/playbook", citizenship_md: "/vault/fam/playbook/CITIZENSHIP.md" },
  find_context: { subject_count: 1 },
  ...overrides,
});
