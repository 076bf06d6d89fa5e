// Texts of the Tree screen.
export const treeTexts: Record<string, string> = {
  "tree.title": "Tree",
};
