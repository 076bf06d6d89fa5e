// The real frame and Find screen with Home replaced by a probe that asks for an automatic Find
// and opens Find, the way Home's "Find records" does, for the current project or for "beta".
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { AppShell } from "../../../src/frame/AppShell";
import { useFrameActions, useProjectId } from "../../../src/frame/frameContext";
import { LocaleProvider } from "../../../src/frame/locale";
import { SCREEN_COMPONENTS } from "../../../src/frame/screenComponents";
import { requestAutoFind } from "../../../src/workflow/autoFind";

function HomeProbe() {
  const { openScreen } = useFrameActions();
  const projectId = useProjectId();
  const findRecords = (project: string) => {
    requestAutoFind();
    openScreen("research", project);
  };
  return (
    <div>
      <button type="button" data-probe="find-records" onClick={() => findRecords(projectId)}>
        Find records
      </button>
      <button type="button" data-probe="find-beta" onClick={() => findRecords("beta")}>
        Find records for beta
      </button>
    </div>
  );
}

const root = document.getElementById("root");
if (root) {
  createRoot(root).render(
    <StrictMode>
      <LocaleProvider>
        <AppShell screens={{ ...SCREEN_COMPONENTS, home: HomeProbe }} />
      </LocaleProvider>
    </StrictMode>,
  );
}
