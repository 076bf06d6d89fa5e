// The page's whole tree: the frame in the UI library's strict mode, inside the locale and the
// page's start (lib/pageStart). The window draws it (main.tsx), and the build draws it once to
// make Home's first drawing (prerender.tsx): one tree for both, so that the two drawings agree.
import { StrictMode } from "react";
import { AppShell } from "./frame/AppShell";
import { LocaleProvider } from "./frame/locale";
import { PageStart } from "./lib/pageStart";

export function Page() {
  return (
    <StrictMode>
      <PageStart>
        <LocaleProvider>
          <AppShell />
        </LocaleProvider>
      </PageStart>
    </StrictMode>
  );
}
