import { createRoot, hydrateRoot } from "react-dom/client";
import "./index.css";
import { isLinuxPlatform } from "./lib/device";
import { holdPageStart } from "./lib/pageStart";
import { BACKGROUND } from "./bridge/shellClient";
import { listProjects } from "./engine";
import { Page } from "./page";

// Home lists the projects, and the frame checks the stored project against the same listing: asked
// for now, the engine runs while the page's code starts, and both share this one call
// (listProjects keeps it). The page's state is drawn once the listing has answered, or a moment
// later, so that Home is drawn with its projects at once instead of twice; a slower engine does
// not hold the page longer than that.
const FIRST_DRAWING_WAIT_MS = 150;
const listed = listProjects({}, BACKGROUND).then(
  () => undefined,
  () => undefined,
);
const inTime = Promise.race([listed, new Promise((resolve) => setTimeout(resolve, FIRST_DRAWING_WAIT_MS))]);

// Before the client's first drawing: the faces of the system (see index.css; on the built page
// public/platform-faces.js has set them before Home's first drawing).
if (isLinuxPlatform()) document.documentElement.dataset.platform = "linux";

const root = document.getElementById("root");
if (root?.firstElementChild) {
  // The built page holds Home's first drawing (prerender.tsx): React takes it over at once,
  // while the listing runs, and the page's state comes in when it has started (lib/pageStart).
  const start = holdPageStart();
  hydrateRoot(root, <Page />);
  void inTime.then(start);
} else if (root) {
  // A page without that drawing (the development server, the test pages).
  void inTime.then(() => createRoot(root).render(<Page />));
}
