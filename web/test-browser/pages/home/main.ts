// The whole page as the program serves it, but built with the test pages' product web origin
// (see ../vite.config.mjs), so that the update check asks a local server.
import "../../../src/main";
