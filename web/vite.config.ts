import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";

// The product's web origin is a build setting: the CMake build passes its OVIX_PRODUCT_WEB_ORIGIN
// cache variable in the environment, so the page and the program's policy always name one origin.
const productWebOrigin = process.env.OVIX_PRODUCT_WEB_ORIGIN || "https://ovix.app";

// The build output is compiled into the desktop program and served from ovix://localhost/, so
// every address in it is absolute from the root. Nothing may end up inline in index.html: the
// served policy admits scripts only by the hashes of the bundled files.
export default defineConfig({
  plugins: [react(), tailwindcss()],
  define: { __OVIX_PRODUCT_WEB_ORIGIN__: JSON.stringify(productWebOrigin) },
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
    // on first use. The program's table and policy take whatever files the build made.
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
