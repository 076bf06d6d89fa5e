// Texts of the Tree screen. In the texts marked for emphasis, **words** are drawn bold and
// `words` in code type (ui/Marked).
export const treeTexts: Record<string, string> = {
  "tree.title": "Tree",
  "tree.lede": "See your private family chart on this computer. Full Social Security numbers are stripped before anything is shown.",
  "tree.filesSavedIn": "Files saved in: ",
  "tree.defaultVault": "(default family vault on {device})",

  // The empty tree.
  "tree.emptyTitle": "Your tree is empty so far",
  "tree.emptyIntro": "Ovix set up the tree file for you, but nobody is on it yet. Two ways to start:",
  "tree.emptyImport": "**Already have a family tree?** Import a GEDCOM (`.ged`) from Home or Inbox — everyone in it appears here.",
  "tree.emptyScratch": "**Starting from scratch?** Write what you know on Inbox, build a find plan on Research, then approve what you find.",

  // The private chart.
  "tree.chartTitle": "Private chart",
  "tree.audience": "Audience",
  "tree.audienceFamily": "Family (full names & dates)",
  "tree.audiencePublic": "More redacted",
  "tree.chartHint": "Builds a private copy of the tree, then opens it in your browser. Publishing online is on the Share tab.",
  "tree.buildOpen": "Build & open tree",
  "tree.opening": "Opening…",
  "tree.openAgain": "Open again",
  "tree.stopPreview": "Stop preview",
  "tree.showFolder": "Show folder",
  "tree.needPeople": "Add someone to your tree first — import a GEDCOM or approve a find",
  "tree.opened": "Opened: ",

  // While the build runs, then outcomes and refusals.
  "tree.building": "Building your tree…",
  "tree.noProject": "Pick a project on Home first",
  "tree.buildNoFolder": "Build finished but no folder path came back — try again",
  "tree.treeOpened": "Tree opened in your browser · {address}",
  "tree.buildFirst": "Build the tree first",
  "tree.reopened": "Tree reopened · {address}",
  "tree.previewStopped": "Local preview stopped",
  "tree.folderShown": "Folder shown in {fileManager}: {folder}",
};
