// Texts of the Share screen.
export const shareTexts: Record<string, string> = {
  "share.title": "Share",
};
