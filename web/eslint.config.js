// Lint of the page. Besides the TypeScript and React hook rules it keeps the imports running one
// way (see src/screens/README.md):
//   texts  ←  lib  ←  bridge  ←  engine  ←  workflow, ui  ←  screens  ←  frame
// (bridge/ is the transport, the run queue and the shell's commands; engine/ one module per
// engine area, each command's request builder beside the reader of its answer.)
// No screen imports another; only the frame imports the screens, and only through each
// screen's index.ts; nothing below the screens imports the frame or a screen.
import js from "@eslint/js";
import { createNodeResolver, importX } from "eslint-plugin-import-x";
import reactHooks from "eslint-plugin-react-hooks";
import globals from "globals";
import tseslint from "typescript-eslint";

const SCREENS = ["home", "inbox", "approve", "tree", "research", "share", "secrets"];

const oneWay = (target, from, message) => ({ target, from, message });

const zones = [
  oneWay("./src/texts", ["./src/lib", "./src/bridge", "./src/engine", "./src/workflow", "./src/ui", "./src/frame", "./src/screens"],
    "texts/ imports nothing else of the page."),
  oneWay("./src/lib", ["./src/bridge", "./src/engine", "./src/workflow", "./src/ui", "./src/frame", "./src/screens"],
    "lib/ imports only texts/."),
  oneWay("./src/bridge", ["./src/engine", "./src/workflow", "./src/ui", "./src/frame", "./src/screens"],
    "bridge/ imports only lib/ and texts/."),
  oneWay("./src/engine", ["./src/workflow", "./src/ui", "./src/frame", "./src/screens"],
    "engine/ imports only bridge/, lib/ and texts/."),
  oneWay(["./src/workflow", "./src/ui"], ["./src/frame", "./src/screens"],
    "workflow/ and ui/ never import the frame or a screen."),
  ...SCREENS.map((id) => ({
    target: `./src/screens/${id}`,
    from: "./src/screens",
    except: [`./${id}`],
    message: "A screen never imports another screen: share through workflow/ or ui/.",
  })),
  {
    target: "./src/screens",
    from: ["./src/frame/AppShell.tsx", "./src/frame/screenComponents.ts"],
    message: "Screens reach the frame through its context (frame/frameContext), not its component.",
  },
  {
    target: ["./src/frame", "./src/main.tsx"],
    from: "./src/screens",
    except: SCREENS.map((id) => `./${id}/index.ts`),
    message: "The frame imports a screen only through its index.ts.",
  },
  oneWay("./src/main.tsx", "./src/screens", "Only the frame imports the screens."),
];

export default tseslint.config(
  { ignores: ["dist/", "dist-pages/", "node_modules/"] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    files: ["**/*.{ts,tsx}"],
    languageOptions: { globals: { ...globals.browser } },
  },
  {
    files: ["src/**/*.{ts,tsx}"],
    plugins: { "import-x": importX },
    settings: {
      "import-x/resolver-next": [createNodeResolver({ extensions: [".ts", ".tsx", ".js", ".mjs"] })],
    },
    rules: {
      "import-x/no-restricted-paths": ["error", { zones }],
      "import-x/no-cycle": "error",
      "import-x/no-self-import": "error",
    },
  },
  {
    // A promise nobody awaits or handles loses its failure; the screens' error lines need it.
    files: ["src/**/*.{ts,tsx}"],
    languageOptions: { parserOptions: { projectService: true, tsconfigRootDir: import.meta.dirname } },
    rules: {
      "@typescript-eslint/no-floating-promises": "error",
      "@typescript-eslint/await-thenable": "error",
    },
  },
  {
    files: ["src/**/*.{ts,tsx}"],
    ...reactHooks.configs.flat.recommended,
  },
  {
    files: ["src/**/*.{ts,tsx}"],
    rules: { "react-hooks/exhaustive-deps": "error" },
  },
  {
    files: ["**/*.{js,mjs}", "vite.config.ts"],
    languageOptions: { globals: { ...globals.node } },
  },
  {
    files: ["test-browser/**/*.mjs"],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
  // Plain scripts served as they are (public/): they run in the web view.
  {
    files: ["public/**/*.js"],
    languageOptions: { sourceType: "script", globals: { ...globals.browser } },
  },
  {
    rules: {
      "@typescript-eslint/no-unused-vars": ["error", { argsIgnorePattern: "^_", varsIgnorePattern: "^_" }],
    },
  },
);
