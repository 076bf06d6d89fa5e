// Builds the test pages: each folder here is one page made from the page's own modules, for a
// browser test that needs what the production page does not offer (a gated action without its
// screen, screens that fail on purpose). They are never part of the program.
//
// The product's web origin is a build setting of the page; the test pages are built with a
// test origin that the harness sends to a local server (and the pages' server names in its
// policy), so that the update check can be answered there.
import { readdirSync } from "node:fs";
import { join } from "node:path";
import { TEST_PAGES_WEB_ORIGIN } from "../server.mjs";

const root = import.meta.dirname;
const pages = readdirSync(root, { withFileTypes: true })
  .filter((entry) => entry.isDirectory())
  .map((entry) => entry.name);

export default {
  root,
  base: "/",
  logLevel: "warn",
  define: { __OVIX_PRODUCT_WEB_ORIGIN__: JSON.stringify(TEST_PAGES_WEB_ORIGIN) },
  build: {
    outDir: "../../dist-pages",
    emptyOutDir: true,
    modulePreload: { polyfill: false },
    rollupOptions: { input: Object.fromEntries(pages.map((name) => [name, join(root, name, "index.html")])) },
  },
};
