// Texts of the Approve screen.
export const approveTexts: Record<string, string> = {
  "approve.title": "Approve",
};
