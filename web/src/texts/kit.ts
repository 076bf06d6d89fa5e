// Texts of the kit updates and the support report.
export const kitTexts: Record<string, string> = {};
