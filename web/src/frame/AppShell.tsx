// The application frame: header with the mark, the navigation bar and the selected project, and
// the panes of the seven screens. A screen is mounted on its first visit and then kept, hidden
// while another is current, so what was typed or read there survives navigation. The frame holds
// only the project, the navigation and the project's status; screens reach them through the
// frame's contexts (frameContext.tsx) and keep their own state. A navigation re-renders the
// frame and the two panes it hides and shows; the screens below them re-render only when a
// context they read changes.
import {
  Suspense,
  memo,
  useCallback,
  useEffect,
  useId,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type ComponentType,
} from "react";
import { BACKGROUND, getProjectStatusText } from "../bridge/shellClient";
import { readSettings, saveSelectedProject } from "../engine/pageSettings";
import { DRAWN_CHARS, forDrawing } from "../lib/text";
import { ErrorLine } from "../ui/Banner";
import { DisabledReason, describedBy } from "../ui/DisabledReason";
import { focusIsLost, isDrawn } from "../ui/focus";
import { useFocusReturn } from "../ui/focusReturn";
import { usePageStarted, useStartedMark } from "../lib/pageStart";
import { ProductMark } from "../ui/ProductMark";
import { useProjectListing } from "../workflow/projectListing";
import {
  FrameActionsContext,
  Listeners,
  PaneContext,
  ProjectContext,
  StatusContext,
  type FrameActions,
} from "./frameContext";
import { useLocale } from "./locale";
import { PANE_ORDER, SCREENS, navigationModel, type NavItem, type ScreenId } from "./navigation";
import { MoreMenu } from "./MoreMenu";
import { PaneBoundary } from "./PaneBoundary";
import { SCREEN_COMPONENTS, type ScreenComponents } from "./screenComponents";
import { NO_FRAME_STATUS, nextFrameStatus, readWasDropped, type FrameStatus } from "./statusSnapshot";
import { useRead, type ReadOutcome } from "../workflow/engineRead";

function NavButton({ item, onOpen, reasonId }: { item: NavItem; onOpen: (id: ScreenId) => void; reasonId?: string }) {
  const mark = useStartedMark();
  return (
    <button
      type="button"
      className={`ovix-nav-btn ${item.active ? "ovix-nav-active" : ""}`}
      disabled={item.disabled}
      title={item.title}
      aria-describedby={item.disabled ? reasonId : undefined}
      aria-current={item.active ? "page" : undefined}
      data-ovix-nav={mark(item.screen)}
      onClick={() => onOpen(item.screen)}
    >
      {item.label}
    </button>
  );
}

// While a screen's code is on its way: one quiet line in its pane, in the frame's words. It is
// neither the screen's body nor its heading, which come with the code.
function PaneLoading({ id }: { id: ScreenId }) {
  const { t } = useLocale();
  return (
    <p className="ovix-panel text-sm text-(--ovix-muted)" role="status" data-ovix-pane-loading={id}>
      {t("frame.screenLoading", { screen: t(SCREENS[id].labelKey) })}
    </p>
  );
}

// One screen's pane. The screen's element is made once, so a new `shown` re-renders only the
// pane and what in the screen reads useIsCurrentPane(); a screen's code is loaded on its first
// visit (see screenComponents.ts), its pane holding the loading line until then.
const Pane = memo(function Pane({ id, shown, Screen }: { id: ScreenId; shown: boolean; Screen: ComponentType }) {
  const mark = useStartedMark();
  const body = useMemo(
    () => (
      <PaneBoundary>
        <Suspense fallback={<PaneLoading id={id} />}>
          <Screen />
        </Suspense>
      </PaneBoundary>
    ),
    [id, Screen],
  );
  return (
    <div className="ovix-pane" hidden={!shown} data-ovix-pane={mark(id)}>
      <PaneContext.Provider value={shown}>{body}</PaneContext.Provider>
    </div>
  );
});

// The status answer's text is the read's data: the frame makes its snapshot from it.
const keepText = (answer: string): ReadOutcome<string> => ({ kind: "read", data: answer });

export interface AppShellProps {
  /** The screens by id; the page's own unless a test page puts others in. */
  screens?: ScreenComponents;
}

export function AppShell({ screens = SCREEN_COMPONENTS }: AppShellProps) {
  const { t } = useLocale();
  const [current, setCurrent] = useState<ScreenId>("home");
  const [mounted, setMounted] = useState<ReadonlySet<ScreenId>>(() => new Set<ScreenId>(["home"]));
  // The stored settings as the page started. Home's first drawing, made at build time, knows none
  // of them: until the page has started (lib/pageStart) the frame draws no project and only the
  // Home button; the settings come in the render after.
  const started = usePageStarted();
  const mark = useStartedMark();
  const [atStart, setAtStart] = useState(() => (started ? readSettings() : null));
  const [projectId, setProjectId] = useState(() => atStart?.selectedProjectId ?? "");
  if (started && atStart === null) {
    const settings = readSettings();
    setAtStart(settings);
    setProjectId(settings.selectedProjectId);
  }
  const [moreOpen, setMoreOpen] = useState(false);
  // A new object for every opening of Find; the effect below tells the listeners once the
  // opening has been drawn.
  const [findOpening, setFindOpening] = useState<object | null>(null);
  const [findListeners] = useState(() => new Listeners());

  const projectRef = useRef(projectId);
  useEffect(() => {
    projectRef.current = projectId;
  }, [projectId]);

  // After a navigation the focus goes to the new screen's heading (below); not at the start.
  const shownRef = useRef<ScreenId>("home");
  const headingWanted = useRef<{ screen: ScreenId; from: Element | null } | null>(null);

  const openScreen = useCallback((id: ScreenId, project?: string) => {
    if (id !== shownRef.current) {
      shownRef.current = id;
      headingWanted.current = { screen: id, from: document.activeElement };
    }
    if (project !== undefined) setProjectId(project);
    setMounted((set) => (set.has(id) ? set : new Set(set).add(id)));
    setCurrent(id);
    setMoreOpen(false);
    if (id === "research") setFindOpening({});
  }, []);

  useFocusReturn();

  // The heading takes the focus once the screen has drawn it (a screen's code may still be on its
  // way), unless the user has put the focus somewhere else meanwhile.
  const mainRef = useRef<HTMLElement>(null);
  useLayoutEffect(() => {
    const wanted = headingWanted.current;
    const pane = mainRef.current?.querySelector(`[data-ovix-pane="${current}"]`);
    if (!wanted || wanted.screen !== current || !pane) return;
    const focusHeading = () => {
      const heading = pane.querySelector<HTMLElement>("[data-ovix-screen-heading]");
      if (!heading) return false;
      headingWanted.current = null;
      const active = document.activeElement;
      if (focusIsLost() || active === wanted.from || (active !== null && !isDrawn(active))) heading.focus();
      return true;
    };
    if (focusHeading()) return;
    const observer = new MutationObserver(() => {
      if (focusHeading()) observer.disconnect();
    });
    observer.observe(pane, { childList: true, subtree: true });
    return () => observer.disconnect();
  }, [current]);

  useEffect(() => {
    if (findOpening) findListeners.tell();
  }, [findOpening, findListeners]);
  const onFindOpened = useCallback((listener: () => void) => findListeners.subscribe(listener), [findListeners]);

  // The project's people and pending proposals decide what the bar shows. The status is read
  // whenever the project, the vault folder, the screen or the status-dirty counter changes. A new
  // project or folder is a new key (an answer still out for the old one is dropped); a navigation
  // reads the key again, joining a read of it that is out; a change reported by a screen reads it
  // afresh at once, dropping the answer of a read out, which may have read what was there before.
  // What was last drawn stays until the next answer; an unchanged answer changes nothing.
  const [shown, setShown] = useState<FrameStatus>(NO_FRAME_STATUS);
  // Without a project there is nothing to show; a project chosen later starts from nothing too.
  if (projectId === "" && shown !== NO_FRAME_STATUS) setShown(NO_FRAME_STATUS);
  const folder = readSettings().vaultRoot;
  const statusRead = useRead<string, string>(
    projectId === "" ? null : ["ovix_project_status", projectId, folder],
    () => getProjectStatusText(projectId, folder === "" ? null : folder),
    keepText,
    {
      onOutcome: (outcome) => {
        if (outcome.kind !== "read" && readWasDropped(outcome)) void statusRead.reread(BACKGROUND);
        else setShown((previous) => nextFrameStatus(previous, projectId, outcome));
      },
    },
  );
  const { reread: rereadStatus } = statusRead;
  useEffect(() => {
    void rereadStatus(BACKGROUND);
  }, [current, rereadStatus]);
  const statusChanged = useCallback(() => void rereadStatus(BACKGROUND, { fresh: true }), [rereadStatus]);
  const status = shown.snapshot;
  const statusLine = status.projectId === projectId ? shown.line : null;

  // Once at start: a stored project that the engine no longer lists is forgotten, unless the
  // user has chosen another one meanwhile. A refused or failed listing changes nothing.
  const savedAtStart = atStart === null || atStart.selectedProjectId === "" ? null : { id: atStart.selectedProjectId, folder: atStart.vaultRoot };
  useProjectListing(savedAtStart?.folder ?? null, {
    onOutcome: (outcome) => {
      if (savedAtStart === null || outcome.kind !== "read" || projectId !== savedAtStart.id) return;
      if (outcome.data.some((p) => p.project_id === savedAtStart.id)) return;
      if (readSettings().selectedProjectId === savedAtStart.id) saveSelectedProject("");
      setProjectId((id) => (id === savedAtStart.id ? "" : id));
    },
  });

  const closeMore = useCallback(() => setMoreOpen(false), []);

  // The bar stays at the top while the page scrolls, one row high or two when the window is
  // narrow: whatever is scrolled to (by the keyboard's focus or by a screen) stops below it.
  const headerRef = useRef<HTMLElement>(null);
  useEffect(() => {
    const header = headerRef.current;
    if (!header) return;
    const root = document.documentElement;
    const follow = () => root.style.setProperty("--ovix-header-height", `${header.offsetHeight}px`);
    follow();
    const observer = new ResizeObserver(follow);
    observer.observe(header);
    return () => {
      observer.disconnect();
      root.style.removeProperty("--ovix-header-height");
    };
  }, []);

  // Every member is stable, so this is one object for the life of the frame.
  const actions = useMemo<FrameActions>(
    () => ({ setProject: setProjectId, openScreen, statusChanged, onFindOpened }),
    [openScreen, statusChanged, onFindOpened],
  );

  const nav = navigationModel({ projectId, hasPeople: status.hasPeople, pending: status.pending, current, moreOpen }, t);
  const navReasonId = useId();
  const reasonId = describedBy(navReasonId, nav.reason);

  return (
    <FrameActionsContext.Provider value={actions}>
      <ProjectContext.Provider value={projectId}>
        <StatusContext.Provider value={status}>
          {/* Until the page has started its drawing is inert and carries no data-ovix-* attribute
              (lib/pageStart): nothing acts on the state it draws before the stored state is in. */}
          <div
            className="ovix-app"
            inert={!started}
            data-ovix-frame={mark("ready")}
            data-ovix-current={mark(current)}
            data-ovix-status-for={mark(status.projectId)}
          >
            <header className="ovix-header" ref={headerRef}>
              <div className="ovix-header-inner">
                <div className="flex items-center gap-2">
                  <ProductMark />
                  <div className="flex flex-col leading-tight">
                    <p className="ovix-heading text-lg font-bold">{t("brand.name")}</p>
                    <span className="text-[0.65rem] uppercase tracking-wider opacity-70" data-ovix-tagline={mark("")}>{t("brand.tagline")}</span>
                  </div>
                </div>
                <nav className="ovix-nav" aria-label={t("nav.mainAria")}>
                  {(started ? nav.bar : nav.bar.filter((item) => item.screen === "home")).map((item) => (
                    <NavButton key={item.screen} item={item} onOpen={openScreen} reasonId={reasonId} />
                  ))}
                  {started && nav.more && (
                    <MoreMenu more={nav.more} onToggle={setMoreOpen} onClose={closeMore} onOpen={openScreen} reasonId={reasonId} />
                  )}
                </nav>
                {started && <DisabledReason id={navReasonId} reason={nav.reason} />}
                {projectId !== "" && (
                  <span className="ovix-chip" title={t("nav.selectedProject")} data-ovix-project={projectId}>
                    {forDrawing(projectId, DRAWN_CHARS.name)}
                  </span>
                )}
              </div>
            </header>
            <main className="ovix-main" ref={mainRef}>
              <ErrorLine text={statusLine} />
              {PANE_ORDER.filter((id) => mounted.has(id)).map((id) => (
                <Pane key={id} id={id} shown={id === current} Screen={screens[id]} />
              ))}
              <ErrorLine text={SCREENS[current].needsProject && projectId === "" ? t("frame.selectProjectOnHome") : null} />
            </main>
          </div>
        </StatusContext.Provider>
      </ProjectContext.Provider>
    </FrameActionsContext.Provider>
  );
}
