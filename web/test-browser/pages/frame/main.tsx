// The real frame with two of its screens replaced by probes, for the browser checks of what the
// frame promises every screen:
// - "tree" draws the people of the project's status snapshot and so cannot take a status answer
//   whose people are not a list: it throws while drawing, inside its pane's error boundary;
// - "research" records, for every opening of Find it is told of, the project it saw then;
// - "inbox" offers a button that opens Find for the project "beta" from another screen.
import { StrictMode, useState } from "react";
import { createRoot } from "react-dom/client";
import { AppShell } from "../../../src/frame/AppShell";
import { useFindOpened, useFrameActions, useProjectId, useStatusSnapshot } from "../../../src/frame/frameContext";
import { LocaleProvider } from "../../../src/frame/locale";
import { SCREEN_COMPONENTS } from "../../../src/frame/screenComponents";

function PeopleProbe() {
  const status = useStatusSnapshot();
  const people = status.status?.people ?? [];
  return <p data-probe="people">{people.map((p) => p.name).join(", ")}</p>;
}

function FindOpeningsProbe() {
  const projectId = useProjectId();
  const [seen, setSeen] = useState<string[]>([]);
  useFindOpened(() => setSeen((list) => [...list, projectId]));
  return <output data-probe="find-openings">{JSON.stringify(seen)}</output>;
}

function OpenFindProbe() {
  const { openScreen } = useFrameActions();
  return (
    <button type="button" data-probe="open-find-beta" onClick={() => openScreen("research", "beta")}>
      Find beta
    </button>
  );
}

const root = document.getElementById("root");
if (root) {
  createRoot(root).render(
    <StrictMode>
      <LocaleProvider>
        <AppShell screens={{ ...SCREEN_COMPONENTS, tree: PeopleProbe, research: FindOpeningsProbe, inbox: OpenFindProbe }} />
      </LocaleProvider>
    </StrictMode>,
  );
}
