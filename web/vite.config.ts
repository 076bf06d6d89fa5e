import { fileURLToPath } from "node:url";
import { runnerImport, type Plugin } from "vite";
import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";

// The product's web origin is a build setting: the CMake build passes its OVIX_PRODUCT_WEB_ORIGIN
// cache variable in the environment, so the page and the program's policy always name one origin.
const productWebOrigin = process.env.OVIX_PRODUCT_WEB_ORIGIN || "https://ovix.app";
const define = { __OVIX_PRODUCT_WEB_ORIGIN__: JSON.stringify(productWebOrigin) };

// Home's first drawing, made at build time: the page's tree drawn by React on the server side
// (src/prerender.tsx) and put into the root element of the built index.html, which the program
// embeds with the rest. It is markup only: no script or style element is added.
const ROOT = '<div id="root"></div>';
function prerenderHome(): Plugin {
  return {
    name: "ovix-prerender-home",
    apply: "build",
    transformIndexHtml: {
      order: "post",
      async handler(html) {
        if (!html.includes(ROOT)) throw new Error(`index.html has no empty ${ROOT} to draw Home into`);
        const { module } = await runnerImport<typeof import("./src/prerender")>("/src/prerender.tsx", {
          configFile: false,
          root: fileURLToPath(new URL(".", import.meta.url)),
          define,
          logLevel: "error",
        });
        const drawn = module.prerenderPage();
        if (/<(script|style)\b/i.test(drawn)) throw new Error("Home's first drawing holds a script or style element");
        return html.replace(ROOT, `<div id="root">${drawn}</div>`);
      },
    },
  };
}

// The build output is compiled into the desktop program and served from ovix://localhost/, so
// every address in it is absolute from the root. Nothing may end up inline in index.html: the
// served policy admits scripts only by the hashes of the bundled files (Home's first drawing in
// it is markup alone).
export default defineConfig({
  plugins: [react(), tailwindcss(), prerenderHome()],
  define,
  base: "/",
  clearScreen: false,
  server: { port: 1420, strictPort: true, host: "127.0.0.1" },
  build: {
    outDir: "dist",
    emptyOutDir: true,
    target: "es2022",
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
    sourcemap: false,
    chunkSizeWarningLimit: 2048,
    // Every script and stylesheet is "index-" and a hash of its content: the entry with React, the
    // frame and Home, and one chunk per other screen (and the modules screens share), each loaded
    // on first use. Files of public/ keep their names (the head script that sets the system's
    // faces before the first drawing). The program's table and policy take whatever files the
    // build made.
    rollupOptions: {
      output: {
        entryFileNames: "assets/index-[hash].js",
        chunkFileNames: "assets/index-[hash].js",
        assetFileNames: "assets/index-[hash][extname]",
      },
    },
  },
  test: {
    include: ["test/**/*.test.ts", "test/**/*.test.tsx", "src/**/*.test.ts", "src/**/*.test.tsx"],
    environment: "node",
    // A bound on each test, not a measure of speed: wide enough for the few tests that work
    // through large texts on a machine busy with other builds and tests.
    testTimeout: 60_000,
  },
});
