// Texts of the Home screen.
export const homeTexts: Record<string, string> = {
  "home.title": "Home",
};
