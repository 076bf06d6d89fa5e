import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./index.css";
import { AppShell } from "./frame/AppShell";
import { LocaleProvider } from "./frame/locale";
import { listProjects } from "./requests";

// Home lists the projects as soon as it is drawn, and the frame checks the stored project against
// the same listing: asked for now, the engine runs while the page draws for the first time, and
// both share this one call (listProjects keeps it).
listProjects().catch(() => {});

const root = document.getElementById("root");
if (root) {
  createRoot(root).render(
    <StrictMode>
      <LocaleProvider>
        <AppShell />
      </LocaleProvider>
    </StrictMode>,
  );
}
