import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./index.css";
import { AppShell } from "./frame/AppShell";
import { LocaleProvider } from "./frame/locale";
import { isLinuxPlatform } from "./lib/device";
import { BACKGROUND } from "./bridge/shellClient";
import { listProjects } from "./engine";

// Home lists the projects, and the frame checks the stored project against the same listing: asked
// for now, the engine runs while the page's code starts, and both share this one call
// (listProjects keeps it). The first drawing waits for it a moment, so that Home is drawn once
// with its projects instead of twice; a slower engine does not hold the page longer than that.
const FIRST_DRAWING_WAIT_MS = 150;
const listed = listProjects({}, BACKGROUND).then(
  () => undefined,
  () => undefined,
);

// Before the first drawing: the faces of the system (see index.css).
if (isLinuxPlatform()) document.documentElement.dataset.platform = "linux";

const root = document.getElementById("root");
const draw = () => {
  if (!root) return;
  createRoot(root).render(
    <StrictMode>
      <LocaleProvider>
        <AppShell />
      </LocaleProvider>
    </StrictMode>,
  );
};
void Promise.race([listed, new Promise((resolve) => setTimeout(resolve, FIRST_DRAWING_WAIT_MS))]).then(draw);
