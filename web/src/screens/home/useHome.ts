// State, engine calls and late-answer guards of the Home screen: the project list, creating and
// opening projects, the tree import, the custom folder, the engine status, the update check and
// the support report. "Who are you looking for?" keeps its own state (useWho.ts).
import { useCallback, useEffect, useEffectEvent, useRef, useState } from "react";
import { engineErrorText } from "../../bridge/engineTexts";
import { answeredProjectListing, createProject, listProjects, readProjects, truthImport, type ProjectEntry } from "../../engine";
import { BACKGROUND, failureText, getEngineStatus, pickFiles, type RunOptions } from "../../bridge/shellClient";
import type { EngineStatus } from "../../bridge/types";
import { KIT_VERSION } from "../../config";
import { useFrameActions, useProjectId } from "../../frame/frameContext";
import { gedcomImportError } from "../../frame/gedcomImportError";
import { projectIdProblem } from "../../frame/projectId";
import { copyWhenReady } from "../../lib/clipboard";
import { currentPlatformTexts, deviceWord } from "../../lib/device";
import { isBlank, trimText } from "../../lib/text";
import { readSettings, saveSelectedProject, saveVaultRoot } from "../../engine/pageSettings";
import { text } from "../../texts";
import { requestAutoFind } from "../../workflow/autoFind";
import { useRunLine } from "../../workflow/runLine";
import { buildSupportReport, supportAddress } from "./kit/supportReport";
import { checkForUpdate, installUpdate, type UpdateCheckResult } from "./kit/update";
import { MY_FAMILY, firstGedcom, homeView, importTarget, listingStatus, updateView } from "./model";

type Listing = { kind: "listed"; projects: ProjectEntry[] } | { kind: "refused"; message: string } | { kind: "failed"; text: string } | { kind: "stale" };

export function useHome() {
  const projectId = useProjectId();
  const { setProject, openScreen, statusChanged } = useFrameActions();
  const agent = currentPlatformTexts().userAgent;
  const device = deviceWord();

  // The listing asked for before the first drawing (main.tsx) has usually answered by now: Home
  // is then drawn with it at once, instead of a second time a moment later.
  const [answered] = useState(() => {
    const listing = answeredProjectListing();
    return listing ? readProjects(listing.data) : null;
  });
  const [projects, setProjects] = useState<ProjectEntry[]>(() => answered ?? []);
  const [newProject, setNewProject] = useState("");
  const [vaultField, setVaultField] = useState(() => readSettings().vaultRoot);
  // A count, so that an action that reads the list again never ends the busy time of another.
  // It starts at one while the listing of the first drawing is under way.
  const [busyCount, setBusyCount] = useState(answered ? 0 : 1);
  const [error, setError] = useState<string | null>(null);
  const [status, setStatus] = useState<string | null>(() => (answered ? listingStatus(answered.length, device) : null));
  const [engine, setEngine] = useState<EngineStatus | null>(null);
  const [lastCheck, setLastCheck] = useState<UpdateCheckResult | null>(null);
  const [checking, setChecking] = useState(false);
  const [supportFallback, setSupportFallback] = useState<string | null>(null);
  const busy = busyCount > 0;
  const [runLine, duringRun] = useRunLine();

  const setBusy = useCallback((on: boolean) => setBusyCount((n) => (on ? n + 1 : Math.max(0, n - 1))), []);
  const clearLines = () => {
    setError(null);
    setStatus(null);
  };
  const choose = (id: string) => {
    saveSelectedProject(id);
    setProject(id);
  };

  // Only the newest listing may change the list and the lines.
  const listingRun = useRef(0);
  const fetchListing = async (fresh = false, kind?: RunOptions): Promise<Listing> => {
    const run = ++listingRun.current;
    try {
      const response = await listProjects({ fresh }, kind);
      if (run !== listingRun.current) return { kind: "stale" };
      if (!response.ok) {
        const message = response.error?.message;
        return { kind: "refused", message: isBlank(message) ? text("home.listFailed") : (message as string) };
      }
      return { kind: "listed", projects: readProjects(response.data) };
    } catch (err) {
      return run === listingRun.current ? { kind: "failed", text: failureText(err) } : { kind: "stale" };
    }
  };

  /**
   * Shows the newest listing's outcome, then ends the busy time taken for it. `fresh` asks the
   * engine whatever the cache keeps; `keepStatus` leaves the status line to the message that the
   * action reading the list again has put there (a failure still shows on the error line). `run`
   * is the kind of the listing's request.
   */
  const applyListing = async ({ fresh = false, keepStatus = false, run }: { fresh?: boolean; keepStatus?: boolean; run?: RunOptions } = {}) => {
    try {
      const listing = await fetchListing(fresh, run);
      if (listing.kind === "listed") {
        setProjects(listing.projects);
        setError(null);
        if (!keepStatus) setStatus(listingStatus(listing.projects.length, device));
      } else if (listing.kind === "refused") {
        setProjects([]);
        if (!keepStatus) setStatus(null);
        setError(listing.message);
      } else if (listing.kind === "failed") {
        if (!keepStatus) setStatus(null);
        setError(listing.text);
      }
    } finally {
      setBusy(false);
    }
  };

  /** Reads the list afresh (the user asked for it) and shows the outcome. */
  const refresh = () => {
    setBusy(true);
    clearLines();
    return duringRun(text("home.listing"), (run) => applyListing({ fresh: true, run }));
  };

  const readEngine = () =>
    getEngineStatus().then(setEngine, (err: unknown) => setEngine({ ok: false, tier: "missing", error: failureText(err) }));

  const onMount = useEffectEvent(() => {
    // The listing of the first drawing: nobody asked for it.
    if (!answered) void applyListing({ run: BACKGROUND }); // busy from the start (see busyCount)
    void readEngine();
  });
  useEffect(() => onMount(), []);
  // The quiet check, once Home has been drawn: it writes neither line.
  useEffect(() => {
    void checkForUpdate().then(setLastCheck);
  }, []);

  /** Answers whether the project was created or opened. */
  const createOrOpen = async (typed: string): Promise<boolean> => {
    const problem = projectIdProblem(typed);
    if (problem) {
      setError(problem);
      return false;
    }
    const id = trimText(typed);
    setBusy(true);
    clearLines();
    try {
      if (projects.some((p) => p.project_id === id)) {
        choose(id);
        setStatus(text("home.opened", { id }));
        return true;
      }
      const response = await duringRun(text("home.creatingProject", { id }), (run) => createProject(id, run));
      if (response.ok) {
        choose(id);
        setProjects((list) =>
          list.some((p) => p.project_id === id) ? list : [{ project_id: id, created: new Date().toISOString() }, ...list],
        );
        // The creation message stays: the list read again only adds to it.
        setStatus(text("home.created", { id }));
        setBusy(true);
        await applyListing({ keepStatus: true });
        return true;
      }
      // Refused (it may exist already): opened only when the engine lists it now.
      const listing = await fetchListing(true);
      if (listing.kind === "listed") setProjects(listing.projects);
      if (listing.kind === "listed" && listing.projects.some((p) => p.project_id === id)) {
        choose(id);
        setStatus(text("home.opened", { id }));
        return true;
      }
      setError(engineErrorText(response.error));
      return false;
    } catch (err) {
      setError(failureText(err));
      return false;
    } finally {
      setBusy(false);
    }
  };

  // The field keeps what was typed until the project is created or opened: a refused name stays
  // for the user to mend. Text typed meanwhile is not the submitted name and stays too.
  const submitNewProject = async () => {
    const typed = trimText(newProject);
    if (await createOrOpen(typed)) setNewProject((field) => (trimText(field) === typed ? "" : field));
  };

  const importGedcom = async () => {
    const target = importTarget(projectId, newProject);
    if ("error" in target) {
      setError(target.error);
      return;
    }
    setBusy(true);
    clearLines();
    try {
      const paths = await pickFiles({
        title: text("home.pickGedcomTitle"),
        filters: [{ name: text("home.gedcomFilter"), extensions: ["ged"] }],
      });
      const path = firstGedcom(paths);
      if (path === null) {
        setError(text("home.pickGedcom"));
        return;
      }
      const response = await duringRun(text("home.importing", { id: target.project }), (run) => truthImport(target.project, path, run));
      if (!response.ok) {
        setError(gedcomImportError(response.error));
        return;
      }
      choose(target.project);
      // The tree now has people: the navigation follows (a new project is read on its own).
      if (target.project === projectId) statusChanged();
      setStatus(text("home.imported", { id: target.project }));
    } catch (err) {
      setError(failureText(err));
    } finally {
      setBusy(false);
    }
  };

  const findFor = (id: string) => {
    saveSelectedProject(id);
    requestAutoFind();
    openScreen("research", id);
  };

  const saveFolder = () => {
    saveVaultRoot(vaultField);
    setError(null);
    setStatus(isBlank(vaultField) ? text("home.folderDefault", { device }) : text("home.folderSaved"));
    // Every request and status read from now on uses the new folder; the message stays until
    // the list of that folder answers.
    statusChanged();
    setBusy(true);
    void applyListing({ fresh: true });
  };

  const checkUpdates = async () => {
    setChecking(true);
    try {
      const result = await checkForUpdate();
      setLastCheck(result);
      if (result.error !== null) setError(result.error);
      else if (!result.updateAvailable) setStatus(text("kit.latest", { version: KIT_VERSION }));
    } finally {
      setChecking(false);
    }
  };

  const install = async () => {
    const downloadUrl = lastCheck?.downloadUrl ?? null;
    setChecking(true);
    clearLines();
    setStatus(text("kit.downloading"));
    try {
      const result = await installUpdate();
      if (result.installed) return;
      if (downloadUrl !== null) {
        window.open(downloadUrl, "_blank", "noopener,noreferrer");
        setStatus(
          result.error !== null
            ? text("kit.installFailedOpened", { error: result.error })
            : text("kit.sameVersionOpened", { version: KIT_VERSION }),
        );
      } else {
        setStatus(null);
        setError(
          result.error !== null ? text("kit.installFailedNoDownload", { error: result.error }) : text("kit.noMacPackage"),
        );
      }
    } finally {
      setChecking(false);
    }
  };

  const copySupportReport = async () => {
    // The clipboard write starts now, while the click is handled; the report follows.
    let settle: { resolve: (report: string) => void; reject: (why: Error) => void } | undefined;
    const report = new Promise<string>((resolve, reject) => (settle = { resolve, reject }));
    const copying = copyWhenReady(report);
    const nothingToCopy = () => {
      settle?.reject(new Error("nothing to copy"));
      copying.catch(() => {});
    };
    setBusy(true);
    clearLines();
    try {
      const built = await duringRun(text("kit.packing"), (run) => buildSupportReport(engine, agent, run));
      if (!built.ok) {
        nothingToCopy();
        setError(built.error);
        return;
      }
      if (trimText(built.report) === "") {
        nothingToCopy();
        setError(text("kit.packEmpty"));
        return;
      }
      settle?.resolve(built.report);
      try {
        await copying;
        setSupportFallback(null);
        setStatus(text("kit.copied", { support: supportAddress() }));
      } catch {
        setSupportFallback(built.report);
        setStatus(text("kit.clipboardBlocked"));
      }
    } catch (err) {
      nothingToCopy();
      setError(failureText(err));
    } finally {
      setBusy(false);
    }
  };

  const view = homeView({ projectId, busy, engine, projects, agent });
  return {
    view,
    update: updateView(lastCheck, checking, busy),
    device,
    projectId,
    busy,
    checking,
    error,
    status: runLine ?? status,
    duringRun,
    supportFallback,
    newProject,
    setNewProject,
    vaultField,
    setVaultField,
    setBusy,
    setError,
    setStatus,
    actions: {
      startMyFamily: () => void createOrOpen(MY_FAMILY),
      submitNewProject: () => void submitNewProject(),
      importGedcom: () => void importGedcom(),
      refresh: () => void refresh(),
      select: choose,
      findFor,
      openInbox: () => openScreen("inbox", projectId),
      openResearch: (id: string) => openScreen("research", id),
      saveFolder,
      checkEngine: () => void readEngine(),
      checkUpdates: () => void checkUpdates(),
      install: () => void install(),
      copySupportReport: () => void copySupportReport(),
    },
  };
}
