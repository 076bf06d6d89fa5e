// Builds the test pages: each folder here is one page made from the page's own modules, for a
// browser test that needs what the production page does not offer (a gated action without its
// screen, screens that fail on purpose). They are never part of the program.
import { readdirSync } from "node:fs";
import { join } from "node:path";

const root = import.meta.dirname;
const pages = readdirSync(root, { withFileTypes: true })
  .filter((entry) => entry.isDirectory())
  .map((entry) => entry.name);

export default {
  root,
  base: "/",
  logLevel: "warn",
  build: {
    outDir: "../../dist-pages",
    emptyOutDir: true,
    modulePreload: { polyfill: false },
    rollupOptions: { input: Object.fromEntries(pages.map((name) => [name, join(root, name, "index.html")])) },
  },
};
