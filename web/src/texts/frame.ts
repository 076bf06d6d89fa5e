// Texts of the frame: navigation, header.
export const frameTexts: Record<string, string> = {
  "nav.home": "Home",
  "nav.inbox": "Documents",
  "nav.research": "Find",
  "nav.approve": "Approve",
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
  "brand.tagline": "you browse · we organize",
};
