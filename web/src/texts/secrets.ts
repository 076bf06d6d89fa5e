// Texts of the Secrets screen.
export const secretsTexts: Record<string, string> = {
  "secrets.title": "Secrets",
};
