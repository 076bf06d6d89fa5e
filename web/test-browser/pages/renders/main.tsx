// The real frame with its seven screens replaced by probes that read everything the frame offers
// a screen (the project, the actions, the status snapshot, the locale) and count their renders.
// The probes of Documents and Tree also read whether their pane is the one shown, as Documents
// does. Each probe shows its count of renders in [data-probe-renders]; the count is kept outside
// React, so showing it causes no render.
import { StrictMode, useLayoutEffect, useRef } from "react";
import { createRoot } from "react-dom/client";
import { AppShell } from "../../../src/frame/AppShell";
import { useFrameActions, useIsCurrentPane, useProjectId, useStatusSnapshot } from "../../../src/frame/frameContext";
import { LocaleProvider, useLocale } from "../../../src/frame/locale";
import type { ScreenId } from "../../../src/frame/navigation";
import type { ScreenComponents } from "../../../src/frame/screenComponents";

const renders = new Map<ScreenId, number>();

function useCountedRender(id: ScreenId) {
  const shown = useRef<HTMLOutputElement>(null);
  // Without dependencies: runs once after every render of the probe.
  useLayoutEffect(() => {
    const count = (renders.get(id) ?? 0) + 1;
    renders.set(id, count);
    if (shown.current) shown.current.textContent = String(count);
  });
  return shown;
}

function Reads({ id, current }: { id: ScreenId; current: boolean | null }) {
  const projectId = useProjectId();
  const { openScreen } = useFrameActions();
  const snapshot = useStatusSnapshot();
  const { t } = useLocale();
  const shown = useCountedRender(id);
  return (
    <section data-ovix-screen-body={id}>
      <h2>{t(`nav.${id}`)}</h2>
      <p data-probe="state">{`${projectId} ${snapshot.pending} ${current === null ? "" : String(current)}`}</p>
      <output data-probe-renders={id} ref={shown} />
      {id === "home" && (
        <button type="button" data-probe="open-tree" onClick={() => openScreen("tree")}>
          Tree
        </button>
      )}
    </section>
  );
}

function Probe({ id }: { id: ScreenId }) {
  return <Reads id={id} current={null} />;
}

function PaneProbe({ id }: { id: ScreenId }) {
  const current = useIsCurrentPane();
  return <Reads id={id} current={current} />;
}

const screens: ScreenComponents = {
  home: () => <Probe id="home" />,
  inbox: () => <PaneProbe id="inbox" />,
  approve: () => <Probe id="approve" />,
  tree: () => <PaneProbe id="tree" />,
  research: () => <Probe id="research" />,
  share: () => <Probe id="share" />,
  secrets: () => <Probe id="secrets" />,
};

const root = document.getElementById("root");
if (root) {
  createRoot(root).render(
    <StrictMode>
      <LocaleProvider>
        <AppShell screens={screens} />
      </LocaleProvider>
    </StrictMode>,
  );
}
