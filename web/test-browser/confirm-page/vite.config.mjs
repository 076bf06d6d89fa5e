export default {
  logLevel: "warn",
  build: { outDir: "../../dist-confirm", emptyOutDir: true, modulePreload: { polyfill: false } },
};
