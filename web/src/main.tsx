import { createRoot, hydrateRoot } from "react-dom/client";
import "./index.css";
import { isLinuxPlatform } from "./lib/device";
import { BACKGROUND } from "./bridge/shellClient";
import { listProjects } from "./engine";
import { Page } from "./page";

// Home lists the projects, and the frame checks the stored project against the same listing: asked
// for now, the engine runs while the page's code starts, and both share this one call
// (listProjects keeps it).
const listed = listProjects({}, BACKGROUND).then(
  () => undefined,
  () => undefined,
);

// Before the first drawing: the faces of the system (see index.css).
if (isLinuxPlatform()) document.documentElement.dataset.platform = "linux";

const root = document.getElementById("root");
if (root?.firstElementChild) {
  // The built page holds Home's first drawing (prerender.tsx), shown before this script ran:
  // React takes it over at once, and the page's state comes in right after (lib/pageStart).
  hydrateRoot(root, <Page />);
} else if (root) {
  // A page without that drawing (the development server, the test pages): the first drawing
  // waits a moment for the listing, so that Home is drawn once with its projects instead of
  // twice; a slower engine does not hold the page longer than that.
  const FIRST_DRAWING_WAIT_MS = 150;
  void Promise.race([listed, new Promise((resolve) => setTimeout(resolve, FIRST_DRAWING_WAIT_MS))]).then(() =>
    createRoot(root).render(<Page />),
  );
}
