// Texts of the citizenship checklist panel of the Find screen.
export const citizenshipTexts: Record<string, string> = {};
