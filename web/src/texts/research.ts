// Texts of the Find screen and the citizenship checklist panel.
export const researchTexts: Record<string, string> = {
  "research.title": "Find",
};
