// State, engine calls and late-answer guards of the Tree screen.
//
// The built folder and the opened address survive screen changes. A project change stops the
// preview, so that no server keeps offering the family's data of a project the user has left;
// the folder, the address and both lines go with it, so nothing names the stopped server and
// "Open again" never serves the previous project. Build and reopen run one at a time; an answer
// that arrives after the project changed changes nothing, and a preview it started is stopped
// again.
import { useEffect, useRef, useState } from "react";
import { engineErrorText, withMissingTreeHint } from "../../bridge/engineTexts";
import { readResultPath, shareBuild } from "../../engine";
import { failureText, previewAndOpen, previewStop, revealPath } from "../../bridge/shellClient";
import { useFrameActions, useProjectId, useStatusSnapshot } from "../../frame/frameContext";
import { fileManagerWord } from "../../lib/device";
import { text } from "../../texts";
import { useRunLine } from "../../workflow/runLine";
import { peopleCount, treeView, type TreeMode } from "./model";

function stopQuietly(folder: string): void {
  // The project it served is no longer on screen: nothing is left to tell.
  previewStop(folder).catch(() => {});
}

export function useTree() {
  const projectId = useProjectId();
  const { setProject } = useFrameActions();
  const status = useStatusSnapshot();
  const [mode, setMode] = useState<TreeMode>("family");
  const [builtFolder, setBuiltFolder] = useState<string | null>(null);
  const [opened, setOpened] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [statusLine, setStatusLine] = useState("");
  const [error, setError] = useState("");
  const [seenProject, setSeenProject] = useState(projectId);
  const [runLine, duringRun] = useRunLine();

  // The preview is stopped on a project change (below): what was built and said for the
  // previous project goes with it.
  if (seenProject !== projectId) {
    setSeenProject(projectId);
    setBuiltFolder(null);
    setOpened(null);
    setStatusLine("");
    setError("");
  }

  const latestFolder = useRef(builtFolder);
  useEffect(() => {
    latestFolder.current = builtFolder;
  });

  // Counts project changes; leaving a project stops the preview of the folder built for it (the
  // cleanup runs before the effect above takes the new values, so it still sees that folder).
  // Only leaving counts: a click that comes before the screen's first effects have run (a busy
  // machine draws the screen well before) is no older than the project it was made for.
  const projectChanges = useRef(0);
  useEffect(
    () => () => {
      projectChanges.current += 1;
      const folder = latestFolder.current;
      if (folder !== null) stopQuietly(folder);
    },
    [projectId],
  );

  // Build and reopen: one at a time, also against a second click before the buttons redraw.
  const previewRunning = useRef(false);

  const run = async (body: (stale: () => boolean) => Promise<void>, previewing = false) => {
    if (previewing) previewRunning.current = true;
    const started = projectChanges.current;
    const stale = () => projectChanges.current !== started;
    setBusy(true);
    try {
      await body(stale);
    } catch (err) {
      if (!stale()) setError(failureText(err));
    } finally {
      setBusy(false);
      if (previewing) previewRunning.current = false;
    }
  };

  /** Serves the folder and opens it; null when the project changed meanwhile (the preview is then stopped). */
  const open = async (folder: string, stale: () => boolean): Promise<string | null> => {
    const address = await previewAndOpen(folder);
    if (stale()) {
      stopQuietly(folder);
      return null;
    }
    setOpened(address);
    return address;
  };

  const buildAndOpen = async () => {
    if (previewRunning.current) return;
    if (projectId === "") return setError(text("tree.noProject"));
    const project = projectId;
    const buildMode = mode;
    await run(async (stale) => {
      setError("");
      setOpened(null);
      const response = await duringRun(text("tree.building"), (run) => shareBuild(project, buildMode, run));
      if (stale()) return;
      const folder = response.ok ? readResultPath(response.data) : null;
      if (folder === null) {
        setBuiltFolder(null);
        return setError(response.ok ? text("tree.buildNoFolder") : withMissingTreeHint(engineErrorText(response.error)));
      }
      setBuiltFolder(folder);
      const address = await open(folder, stale);
      if (address !== null) setStatusLine(text("tree.treeOpened", { address }));
    }, true);
  };

  const openAgain = async () => {
    if (previewRunning.current) return;
    if (builtFolder === null) return setError(text("tree.buildFirst"));
    const folder = builtFolder;
    await run(async (stale) => {
      setError("");
      setStatusLine("");
      const address = await open(folder, stale);
      if (address !== null) setStatusLine(text("tree.reopened", { address }));
    }, true);
  };

  const stopPreview = async () => {
    const folder = builtFolder;
    await run(async (stale) => {
      setError("");
      setStatusLine("");
      await previewStop(folder);
      if (stale()) return;
      setOpened(null);
      setStatusLine(text("tree.previewStopped"));
    });
  };

  const showFolder = async () => {
    if (builtFolder === null) return setError(text("tree.buildFirst"));
    const folder = builtFolder;
    await run(async (stale) => {
      setError("");
      await revealPath(folder);
      if (!stale()) setStatusLine(text("tree.folderShown", { fileManager: fileManagerWord(), folder }));
    });
  };

  return {
    projectId,
    setProject,
    mode,
    setMode,
    builtFolder,
    opened,
    busy,
    status: runLine ?? statusLine,
    error,
    view: treeView({ projectId, busy, builtFolder, people: peopleCount(status, projectId) }),
    buildAndOpen,
    openAgain,
    stopPreview,
    showFolder,
  };
}

export type TreeState = ReturnType<typeof useTree>;
