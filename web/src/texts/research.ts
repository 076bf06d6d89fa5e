// Texts of the Find screen.
export const researchTexts: Record<string, string> = {
  "research.title": "Find",
};
