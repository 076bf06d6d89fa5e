// Texts of the Documents screen and its capture panels.
export const inboxTexts: Record<string, string> = {
  "inbox.title": "Documents",
};
