// State and engine calls of the Home screen: the project list (the page's keyed read of the
// listing, workflow/projectListing), creating and opening projects, the tree import, the custom
// folder and the engine status. Every action is a run of the screen's actions
// (workflow/screenActions): its busy flag, its two lines and the check that an answer still
// belongs to the project shown. "Who are you looking for?" keeps its own state (useWho.ts), the
// updates and the support report theirs (kit/useKit.ts).
import { useState } from "react";
import { engineErrorText } from "../../bridge/engineTexts";
import { getEngineStatus, pickFiles } from "../../bridge/shellClient";
import type { EngineStatus } from "../../bridge/types";
import { createProject, truthImport, type ProjectEntry } from "../../engine";
import { readSettings, saveSelectedProject, saveVaultRoot } from "../../engine/pageSettings";
import { useFrameActions, useProjectId } from "../../frame/frameContext";
import { gedcomImportError } from "../../frame/gedcomImportError";
import { projectIdProblem } from "../../frame/projectId";
import { currentPlatformTexts, deviceWord } from "../../lib/device";
import { usePageStarted } from "../../lib/pageStart";
import { isBlank, trimText } from "../../lib/text";
import { text } from "../../texts";
import { requestAutoFind } from "../../workflow/autoFind";
import { useRead, type ReadOutcome } from "../../workflow/engineRead";
import { useProjectListing } from "../../workflow/projectListing";
import { useScreenActions } from "../../workflow/screenActions";
import { useKit } from "./kit/useKit";
import { MY_FAMILY, engineStatusOf, firstGedcom, homeView, importTarget, listingLines, shownProjects, updateView } from "./model";

const NO_PROJECTS: ProjectEntry[] = [];

export function useHome() {
  const projectId = useProjectId();
  const { setProject, openScreen, statusChanged } = useFrameActions();
  const agent = currentPlatformTexts().userAgent;
  const device = deviceWord();
  const screen = useScreenActions(projectId);
  const [newProject, setNewProject] = useState("");
  // The stored folder is read once the page has started (lib/pageStart): until then nothing is
  // listed and the field is empty, as in the drawing made at build time.
  const started = usePageStarted();
  const [vaultField, setVaultField] = useState(() => (started ? readSettings().vaultRoot : ""));
  // The folder listed: another folder is another key of the listing, read as it changes.
  const [folder, setFolder] = useState<string | null>(() => (started ? readSettings().vaultRoot : null));
  if (started && folder === null) {
    const stored = readSettings().vaultRoot;
    setFolder(stored);
    setVaultField(stored);
  }
  // A project just created, shown at the top of the list until the listing answers.
  const [added, setAdded] = useState<ProjectEntry | null>(null);

  const say = ({ status, error }: { status: string; error: string }) => {
    screen.setStatus(status);
    screen.setError(error);
  };
  // Each listing ends on the lines: how many projects, or why they could not be listed. The
  // listing that came before Home was drawn (main.tsx) is drawn at once.
  const listing = useProjectListing(folder, {
    onOutcome: (outcome: ReadOutcome<ProjectEntry[]>) => {
      setAdded(null);
      say(listingLines(outcome, device));
    },
  });
  const listingOut = listing.state === "reading" || listing.state === "refreshing";
  const projects = shownProjects(listing.data ?? NO_PROJECTS, added);
  const listingPending = listing.data === undefined && listing.state !== "failed";

  // Whether the engine is usable (read on opening and by "Check again"); a failed call counts as
  // an engine that is not.
  const engineRead = useRead<EngineStatus, EngineStatus>(["ovix_engine_status"], () => getEngineStatus(), (status) => ({ kind: "read", data: status }));
  const engine = engineStatusOf(engineRead.data, engineRead.failure);

  const busy = screen.busy || listingOut;
  const kit = useKit(screen, engine, agent);

  const choose = (id: string) => {
    saveSelectedProject(id);
    setProject(id);
  };

  /** Reads the list afresh (the user asked for it); its outcome goes on the lines. */
  const refresh = () =>
    void screen.run(async ({ during }) => {
      await during(text("home.listing"), (run) => listing.reread(run));
    });

  /** Answers whether the project was created or opened. */
  const createOrOpen = async (typed: string): Promise<boolean> => {
    const problem = projectIdProblem(typed);
    if (problem) {
      screen.setError(problem);
      return false;
    }
    const id = trimText(typed);
    let done = false;
    await screen.run(async ({ isStale, during }) => {
      if (projects.some((p) => p.project_id === id)) {
        choose(id);
        screen.setStatus(text("home.opened", { id }));
        done = true;
        return;
      }
      const response = await during(text("home.creatingProject", { id }), (run) => createProject(id, run));
      if (isStale()) return;
      if (response.ok) {
        choose(id);
        setAdded({ project_id: id, created: new Date().toISOString() });
        // The creation message stays while the list is read again, and after it: the listing
        // only adds to it (a failed listing still shows on the error line).
        const created = text("home.created", { id });
        screen.setStatus(created);
        done = true;
        await listing.reread();
        screen.setStatus(created);
        return;
      }
      // Refused (it may exist already): opened only when the engine lists it now.
      const listed = await during(text("home.listing"), (run) => listing.reread(run));
      if (isStale()) return;
      if (listed?.kind === "read" && listed.data.some((p) => p.project_id === id)) {
        choose(id);
        say({ status: text("home.opened", { id }), error: "" });
        done = true;
        return;
      }
      say({ status: "", error: engineErrorText(response.error) });
    });
    return done;
  };

  // The field keeps what was typed until the project is created or opened: a refused name stays
  // for the user to mend. Text typed meanwhile is not the submitted name and stays too.
  const submitNewProject = async () => {
    const typed = trimText(newProject);
    if (await createOrOpen(typed)) setNewProject((field) => (trimText(field) === typed ? "" : field));
  };

  const importGedcom = () => {
    const target = importTarget(projectId, newProject);
    if ("error" in target) {
      screen.setError(target.error);
      return;
    }
    void screen.run(async ({ isStale, during }) => {
      const paths = await pickFiles({
        title: text("home.pickGedcomTitle"),
        filters: [{ name: text("home.gedcomFilter"), extensions: ["ged"] }],
      });
      if (isStale()) return;
      const path = firstGedcom(paths);
      if (path === null) {
        screen.setError(text("home.pickGedcom"));
        return;
      }
      const response = await during(text("home.importing", { id: target.project }), (run) => truthImport(target.project, path, run));
      if (isStale()) return;
      if (!response.ok) {
        screen.setError(gedcomImportError(response.error));
        return;
      }
      choose(target.project);
      // The tree now has people: the navigation follows (a new project is read on its own).
      if (target.project === projectId) statusChanged();
      screen.setStatus(text("home.imported", { id: target.project }));
    });
  };

  // Opening another project from the list leaves behind the error the last action gave (a refused
  // name stays in its field to mend).
  const open = (id: string) => {
    choose(id);
    screen.setError("");
  };

  const findFor = (id: string) => {
    saveSelectedProject(id);
    requestAutoFind();
    openScreen("research", id);
  };

  const saveFolder = () => {
    saveVaultRoot(vaultField);
    const saved = readSettings().vaultRoot;
    say({ status: isBlank(vaultField) ? text("home.folderDefault", { device }) : text("home.folderSaved"), error: "" });
    // Every request and status read from now on uses the new folder; the message stays until
    // the list of that folder answers (another folder is another key of the listing).
    statusChanged();
    if (saved === folder) void listing.reread();
    else setFolder(saved);
  };

  return {
    view: homeView({ projectId, busy, engine, projects, agent }),
    update: updateView(kit.lastCheck, kit.checking, busy),
    started,
    listingPending,
    /** The device word as drawn: none until the page has started (the user agent is the web view's). */
    device: started ? device : null,
    projectId,
    busy,
    checking: kit.checking,
    error: screen.error,
    status: screen.status,
    screen,
    supportFallback: kit.supportFallback,
    newProject,
    setNewProject,
    vaultField,
    setVaultField,
    actions: {
      startMyFamily: () => void createOrOpen(MY_FAMILY),
      submitNewProject: () => void submitNewProject(),
      importGedcom,
      refresh,
      select: open,
      findFor,
      openInbox: () => openScreen("inbox", projectId),
      openResearch: (id: string) => openScreen("research", id),
      saveFolder,
      checkEngine: () => void engineRead.reread(),
      checkUpdates: kit.checkUpdates,
      install: kit.install,
      copySupportReport: kit.copySupportReport,
    },
  };
}
