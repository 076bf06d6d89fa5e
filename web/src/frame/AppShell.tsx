// The application frame: header with the mark, the navigation bar and the selected project, and
// the panes of the seven screens. A screen is mounted on its first visit and then kept, hidden
// while another is current, so what was typed or read there survives navigation.
import { useCallback, useEffect, useRef, useState, type ReactNode } from "react";
import { readProjects } from "../bridge/readers";
import { getProjectStatus } from "../bridge/shellClient";
import { listProjects } from "../requests";
import { readSettings, saveSelectedProject } from "../requests/pageSettings";
import { ApproveScreen } from "../screens/approve/ApproveScreen";
import { HomeScreen } from "../screens/home/HomeScreen";
import { DocumentsScreen } from "../screens/inbox/DocumentsScreen";
import { FindScreen } from "../screens/research/FindScreen";
import { SecretsScreen } from "../screens/secrets/SecretsScreen";
import { ShareScreen } from "../screens/share/ShareScreen";
import { TreeScreen } from "../screens/tree/TreeScreen";
import { ErrorLine } from "../ui/Banner";
import { ProductMark } from "../ui/ProductMark";
import { useLocale } from "./locale";
import { PANE_ORDER, SCREENS, navigationModel, type NavItem, type ScreenId } from "./navigation";

function NavButton({ item, onOpen, role }: { item: NavItem; onOpen: (id: ScreenId) => void; role?: "menuitem" }) {
  return (
    <button
      type="button"
      role={role}
      className={`ovix-nav-btn ${item.active ? "ovix-nav-active" : ""}`}
      disabled={item.disabled}
      title={item.title}
      aria-current={item.active && !role ? "page" : undefined}
      data-ovix-nav={item.screen}
      onClick={() => onOpen(item.screen)}
    >
      {item.label}
    </button>
  );
}

export function AppShell() {
  const { t } = useLocale();
  const [current, setCurrent] = useState<ScreenId>("home");
  const [mounted, setMounted] = useState<ReadonlySet<ScreenId>>(() => new Set<ScreenId>(["home"]));
  const [projectId, setProjectId] = useState(() => readSettings().selectedProjectId);
  const [hasPeople, setHasPeople] = useState(false);
  const [pending, setPending] = useState(0);
  const [researchFocus, setResearchFocus] = useState(0);
  const [statusDirty, setStatusDirty] = useState(0);
  const [moreOpen, setMoreOpen] = useState(false);
  const moreRef = useRef<HTMLDivElement>(null);

  const projectRef = useRef(projectId);
  projectRef.current = projectId;

  const open = useCallback((id: ScreenId) => {
    setMounted((set) => (set.has(id) ? set : new Set(set).add(id)));
    setCurrent(id);
    setMoreOpen(false);
  }, []);

  const openFind = useCallback(() => {
    setResearchFocus((n) => n + 1);
    open("research");
  }, [open]);

  const openNav = useCallback((id: ScreenId) => (id === "research" ? openFind() : open(id)), [open, openFind]);

  const onProjectChange = useCallback((id: string) => setProjectId(id), []);
  const openWith = useCallback(
    (screen: ScreenId) => (id: string) => {
      setProjectId(id);
      if (screen === "research") openFind();
      else open(screen);
    },
    [open, openFind],
  );
  const onStatusDirty = useCallback(() => setStatusDirty((n) => n + 1), []);

  // The project's people and pending proposals decide what the bar shows. Only the newest read
  // may change them.
  const statusRead = useRef(0);
  useEffect(() => {
    const read = ++statusRead.current;
    if (projectId === "") {
      setHasPeople(false);
      setPending(0);
      return;
    }
    const folder = readSettings().vaultRoot;
    getProjectStatus(projectId, folder === "" ? null : folder)
      .then((status) => {
        if (read !== statusRead.current) return;
        setHasPeople(status?.hasPeople === true);
        const count = status?.pendingProposals;
        setPending(typeof count === "number" && Number.isFinite(count) ? count : 0);
      })
      .catch(() => {
        if (read !== statusRead.current) return;
        setHasPeople(false);
        setPending(0);
      });
  }, [projectId, current, statusDirty]);

  // Once at start: a stored project that the engine no longer lists is forgotten, unless the
  // user has chosen another one meanwhile.
  useEffect(() => {
    const stale = readSettings().selectedProjectId;
    if (stale === "") return;
    listProjects()
      .then((response) => {
        if (!response.ok) return;
        if (readProjects(response.data).some((p) => p.project_id === stale)) return;
        if (projectRef.current !== stale) return;
        if (readSettings().selectedProjectId === stale) saveSelectedProject("");
        setProjectId((id) => (id === stale ? "" : id));
      })
      .catch(() => {});
  }, []);

  // The "More" menu closes on a click elsewhere or on Escape.
  useEffect(() => {
    if (!moreOpen) return;
    const onPointer = (e: PointerEvent) => {
      if (moreRef.current && !moreRef.current.contains(e.target as Node)) setMoreOpen(false);
    };
    const onKey = (e: KeyboardEvent) => e.key === "Escape" && setMoreOpen(false);
    document.addEventListener("pointerdown", onPointer);
    document.addEventListener("keydown", onKey);
    return () => {
      document.removeEventListener("pointerdown", onPointer);
      document.removeEventListener("keydown", onKey);
    };
  }, [moreOpen]);

  const nav = navigationModel({ projectId, hasPeople, pending, current, moreOpen }, t);

  const panes: Record<ScreenId, () => ReactNode> = {
    home: () => (
      <HomeScreen
        projectId={projectId}
        onProjectChange={onProjectChange}
        onOpenInbox={openWith("inbox")}
        onOpenResearch={openWith("research")}
      />
    ),
    inbox: () => (
      <DocumentsScreen
        projectId={projectId}
        onProjectChange={onProjectChange}
        onOpenResearch={openWith("research")}
        onOpenApprove={openWith("approve")}
        onStatusDirty={onStatusDirty}
        active={current === "inbox"}
      />
    ),
    approve: () => (
      <ApproveScreen
        projectId={projectId}
        onProjectChange={onProjectChange}
        onOpenResearch={openWith("research")}
        onOpenTree={openWith("tree")}
        onStatusDirty={onStatusDirty}
      />
    ),
    tree: () => <TreeScreen projectId={projectId} onProjectChange={onProjectChange} />,
    research: () => (
      <FindScreen
        projectId={projectId}
        onProjectChange={onProjectChange}
        onOpenInbox={openWith("inbox")}
        onOpenApprove={openWith("approve")}
        researchFocus={researchFocus}
        onStatusDirty={onStatusDirty}
      />
    ),
    share: () => <ShareScreen projectId={projectId} onProjectChange={onProjectChange} />,
    secrets: () => <SecretsScreen {...(projectId !== "" ? { initialProjectId: projectId } : {})} />,
  };

  return (
    <div className="ovix-app" data-ovix-frame="ready" data-ovix-current={current}>
      <header className="ovix-header">
        <div className="ovix-header-inner">
          <div className="flex items-center gap-2">
            <ProductMark />
            <div className="flex flex-col leading-tight">
              <span className="ovix-heading text-lg font-bold">Ovix</span>
              <span className="text-[0.65rem] uppercase tracking-wider opacity-70">{t("brand.tagline")}</span>
            </div>
          </div>
          <nav className="ovix-nav" aria-label={t("nav.mainAria")}>
            {nav.bar.map((item) => (
              <NavButton key={item.screen} item={item} onOpen={openNav} />
            ))}
            {nav.more && (
              <div className="relative" ref={moreRef}>
                <button
                  type="button"
                  className={`ovix-nav-btn ${nav.more.active ? "ovix-nav-active" : ""}`}
                  aria-expanded={nav.more.open}
                  aria-haspopup="menu"
                  data-ovix-nav="more"
                  onClick={() => setMoreOpen((o) => !o)}
                >
                  {t("nav.more")}
                </button>
                {nav.more.open && (
                  <div className="ovix-menu" role="menu" data-ovix-menu="more">
                    {nav.more.items.map((item) => (
                      <NavButton key={item.screen} item={item} onOpen={openNav} role="menuitem" />
                    ))}
                    <p className="ovix-menu-hint">{nav.more.hint}</p>
                  </div>
                )}
              </div>
            )}
          </nav>
          {projectId !== "" && (
            <span className="ovix-chip" title={t("nav.selectedProject")} data-ovix-project={projectId}>
              {projectId}
            </span>
          )}
        </div>
      </header>
      <main className="ovix-main">
        {PANE_ORDER.filter((id) => mounted.has(id)).map((id) => (
          <div key={id} className="ovix-pane" hidden={id !== current} data-ovix-pane={id}>
            {panes[id]()}
          </div>
        ))}
        {SCREENS[current].needsProject && projectId === "" && <ErrorLine text="Select a project on Home first." />}
      </main>
    </div>
  );
}
