// Texts of the frame: navigation, header, the project picker, the frame's own lines, and the
// rules it holds for every screen (the project-id rule, the wording of a refused tree import).
export const frameTexts: Record<string, string> = {
  "nav.home": "Home",
  "nav.inbox": "Documents",
  "nav.research": "Find",
  "nav.approve": "Approve",
  "nav.approveCount": "{label} ({count})",
  "nav.pendingTitle": "{count} suggestion(s) waiting",
  "nav.tree": "Tree",
  "nav.share": "Share",
  "nav.secrets": "Secrets",
  "nav.more": "More",
  "nav.shareMenu": "Share (family site)",
  "nav.secretsMenu": "Secrets (SSN vault)",
  "nav.moreHint": "Approve, Tree, Share, and Secrets show here until your tree has people.",
  "nav.mainAria": "Main",
  "nav.selectProjectFirst": "Create or select a project first",
  "nav.selectedProject": "Selected project",
  "frame.screenLoading": "Opening {screen}…",
  "frame.selectProjectOnHome": "Select a project on Home first.",
  "frame.screenFailed": "This screen stopped working. The rest of Ovix still works; restart Ovix to bring it back.",
  "frame.notBuilt": "This screen is not built yet.",
  // The program's own line says how many people; this one is for an answer the page refused.
  "frame.treeTooLarge":
    "This tree is too large to show in this window: its people take {size} MB, and the window takes at most {limit} MB.",
  "picker.label": "Project",
  "picker.choose": "Choose a project…",
  "picker.typeInstead": "Type a name instead",
  "picker.loading": "Loading projects…",
  "picker.typeName": "Type the project name",
  "picker.use": "Use",
  "people.option": "{name} ({xref})",
  "people.all": "{count} people",
  "people.one": "1 person",
  "people.matching": "{count} of {total} people match",
  "people.none": "Nobody matches",
  "line.wholeMessage": "Show the whole message",
  "brand.name": "Ovix",
  "brand.tagline": "you browse · we organize",
  "project.idProblem": "Project id must match ^[a-z0-9][a-z0-9_-]{0,63}$",
  "gedcom.noDetail":
    "Could not import that tree file. Try exporting a fresh .ged from Ancestry, Gramps, or FamilySearch, then import again.",
  "gedcom.damaged":
    "This tree file looks damaged or cut off. Re-export a fresh .ged — Ovix won’t guess repairs into your tree.",
  "gedcom.emptyFile": "That file is empty. Export a full GEDCOM (.ged) from your other app, then choose the new file.",
  "gedcom.notATree":
    "That file doesn’t look like a family tree (.ged). Export GEDCOM again from Ancestry/Gramps/FamilySearch.",
  "gedcom.cannotOpen":
    "Ovix couldn’t open that file. Pick the .ged again from a folder you can read (Downloads is fine).",
  "gedcom.permission":
    "Ovix couldn’t write the tree (permission denied). Check folder access or try a different project — Ovix never silently repairs a bad .ged.",
  "gedcom.engineText":
    "Could not import that GEDCOM. Re-export a fresh .ged from your other app and try again — Ovix won’t invent tree repairs.\n\n{detail}",
};
