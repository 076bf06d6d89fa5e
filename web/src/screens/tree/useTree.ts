// State and engine calls of the Tree screen. Every action is a run of the screen's actions
// (workflow/screenActions): one at a time (a second click before the buttons redraw does
// nothing), and an answer that arrives after the project changed changes nothing; a preview it
// started is stopped again.
//
// The built folder and the opened address survive screen changes. A project change stops the
// preview (workflow/projectPreview); the folder, the address and both lines go with it, so
// nothing names the stopped server and "Open again" never serves the previous project.
import { useLayoutEffect, useState } from "react";
import { engineErrorText, withMissingTreeHint } from "../../bridge/engineTexts";
import { previewAndOpen, previewStop, revealPath } from "../../bridge/shellClient";
import { readResultPath, shareBuild } from "../../engine";
import { useFrameActions, useProjectId, useStatusSnapshot } from "../../frame/frameContext";
import { fileManagerWord } from "../../lib/device";
import { text } from "../../texts";
import { stopQuietly, useStopPreviewOnLeave } from "../../workflow/projectPreview";
import { useScreenActions, type ActionStep } from "../../workflow/screenActions";
import { peopleCount, treeView, type TreeMode } from "./model";

export function useTree() {
  const projectId = useProjectId();
  const { setProject } = useFrameActions();
  const status = useStatusSnapshot();
  const screen = useScreenActions(projectId);
  const [mode, setMode] = useState<TreeMode>("family");
  const [builtFolder, setBuiltFolder] = useState<string | null>(null);
  const [opened, setOpened] = useState<string | null>(null);
  const [seenProject, setSeenProject] = useState(projectId);

  // What was built and said for the previous project goes with its stopped preview.
  if (seenProject !== projectId) {
    setSeenProject(projectId);
    setBuiltFolder(null);
    setOpened(null);
  }
  const { clearLines } = screen;
  useLayoutEffect(() => clearLines(), [projectId, clearLines]);
  useStopPreviewOnLeave(projectId, builtFolder);

  /** Serves the folder and opens it; null when the project changed meanwhile (the preview is then stopped). */
  const open = async (folder: string, isStale: ActionStep["isStale"]): Promise<string | null> => {
    const address = await previewAndOpen(folder);
    if (isStale()) {
      stopQuietly(folder);
      return null;
    }
    setOpened(address);
    return address;
  };

  const buildAndOpen = () => {
    if (projectId === "") return screen.setError(text("tree.noProject"));
    const buildMode = mode;
    void screen.run(async ({ project, isStale, during }) => {
      setOpened(null);
      const response = await during(text("tree.building"), (run) => shareBuild(project, buildMode, run));
      if (isStale()) return;
      const folder = response.ok ? readResultPath(response.data) : null;
      if (folder === null) {
        setBuiltFolder(null);
        return screen.setError(response.ok ? text("tree.buildNoFolder") : withMissingTreeHint(engineErrorText(response.error)));
      }
      setBuiltFolder(folder);
      const address = await open(folder, isStale);
      if (address !== null) screen.setStatus(text("tree.treeOpened", { address }));
    });
  };

  const openAgain = () => {
    if (builtFolder === null) return screen.setError(text("tree.buildFirst"));
    const folder = builtFolder;
    void screen.run(async ({ isStale }) => {
      const address = await open(folder, isStale);
      if (address !== null) screen.setStatus(text("tree.reopened", { address }));
    });
  };

  const stopPreview = () => {
    const folder = builtFolder;
    void screen.run(async ({ isStale }) => {
      await previewStop(folder);
      if (isStale()) return;
      setOpened(null);
      screen.setStatus(text("tree.previewStopped"));
    });
  };

  const showFolder = () => {
    if (builtFolder === null) return screen.setError(text("tree.buildFirst"));
    const folder = builtFolder;
    void screen.run(async ({ isStale }) => {
      await revealPath(folder);
      if (!isStale()) screen.setStatus(text("tree.folderShown", { fileManager: fileManagerWord(), folder }));
    });
  };

  return {
    projectId,
    setProject,
    mode,
    setMode,
    builtFolder,
    opened,
    busy: screen.busy,
    status: screen.status,
    error: screen.error,
    view: treeView({ projectId, busy: screen.busy, builtFolder, people: peopleCount(status, projectId) }),
    buildAndOpen,
    openAgain,
    stopPreview,
    showFolder,
  };
}

export type TreeState = ReturnType<typeof useTree>;
