// Files into the project: picked with "Add files…" or dragged onto the window (an image let go
// over the screenshot box is read there instead), and a tree file imported. Adding files is one
// run: the add, then one listing that both shows the files and names the newest, which opens.
import { useEffect, useEffectEvent, useState } from "react";
import { listenToFileDrops } from "../../bridge/platform";
import { failureText, pickFiles } from "../../bridge/shellClient";
import type { EngineResponse } from "../../bridge/types";
import { intakeAdd, truthImport } from "../../engine";
import { gedcomImportError } from "../../frame/gedcomImportError";
import { isBlank } from "../../lib/text";
import { text } from "../../texts";
import { readFailureText } from "../../workflow/engineRead";
import type { ActionStep, ScreenActionsHook } from "../../workflow/screenActions";
import { firstImagePath } from "./capture";
import { addLeavingOut, keptPaths, linkedPaths } from "./documents";
import { linkedNote, listedStatus } from "./model";
import type { CaptureApi } from "./useCapture";
import type { DocumentWorkHook } from "./useDocumentWork";
import type { IntakeListHook } from "./useIntakeList";

export interface AddFilesHost {
  projectId: string;
  active: boolean;
  screen: ScreenActionsHook;
  /** A run of the screen marked as listing. */
  listing: (body: (step: ActionStep) => Promise<void>) => void;
  list: IntakeListHook;
  work: DocumentWorkHook;
  capture: CaptureApi;
  offered: boolean;
  nextStepAgain: () => void;
}

function engineMessageOr(response: EngineResponse, fallbackKey: string): string {
  const message = response.error?.message;
  return typeof message === "string" && !isBlank(message) ? message : text(fallbackKey);
}

export function useAddFiles(host: AddFilesHost) {
  const { projectId, screen, list, capture } = host;
  const [dropHighlight, setDropHighlight] = useState(false);

  const addFiles = (paths: readonly string[]) => {
    if (projectId === "") {
      screen.setError(text("inbox.selectProjectOnHome"));
      return;
    }
    const kept = keptPaths(paths);
    if (kept.length === 0) {
      screen.setStatus(text("inbox.noFilesSelected"));
      return;
    }
    host.listing(async ({ project, isStale, during }) => {
      const { response, added, leftOut } = await addLeavingOut(kept, (sent) => during(text("inbox.addingFiles"), (run) => intakeAdd(project, sent, run)));
      if (isStale()) return;
      const leftOutLine = leftOut.length === 0 ? "" : text("inbox.leftOut", { count: leftOut.length, items: leftOut.join(", ") });
      if (response === null) {
        screen.setStatus(text("inbox.noFilesSelected"));
        screen.setError(leftOutLine);
        return;
      }
      if (!response.ok) {
        screen.setError(engineMessageOr(response, "inbox.couldNotAdd"));
        return;
      }
      // A link's file went in as the file it points to: the status line names it.
      const linked = linkedNote(linkedPaths(added, response));
      screen.setStatus(text("inbox.filesSaved", { count: added.length }) + linked);
      const listed = await during(text("inbox.listingFiles"), (run) => list.relist(run));
      if (isStale()) return;
      if (listed !== null && listed.kind !== "read") {
        screen.setError([readFailureText(listed, text("inbox.couldNotList")), leftOutLine].filter((line) => line !== "").join("\n"));
      } else if (leftOutLine !== "") {
        screen.setError(leftOutLine);
      }
      if (listed?.kind === "read") {
        screen.setStatus(listedStatus(listed.data.length) + linked);
        const newest = listed.data.at(-1);
        if (newest) host.work.open(newest);
      }
      host.nextStepAgain();
    });
  };

  const pickAndAdd = async () => {
    let paths: string[];
    try {
      paths = await pickFiles({ title: text("inbox.addFilesPickerTitle") });
    } catch (err) {
      screen.setError(failureText(err));
      return;
    }
    addFiles(paths);
  };

  const importGedcom = () => {
    if (projectId === "") {
      screen.setError(text("inbox.selectProjectFirst"));
      return;
    }
    host.listing(async ({ project, isStale, during }) => {
      const paths = await pickFiles({
        title: text("inbox.gedcomPickerTitle"),
        filters: [{ name: text("inbox.gedcomFilter"), extensions: ["ged"] }],
      }).catch(() => [] as string[]);
      if (isStale()) return;
      const ged = paths.find((path) => /\.ged$/i.test(path));
      if (ged === undefined) {
        screen.setError(text("inbox.pickGed"));
        return;
      }
      const response = await during(text("inbox.importing"), (run) => truthImport(project, ged, run));
      if (isStale()) return;
      if (response.ok) screen.setStatus(text("inbox.gedcomImported"));
      else screen.setError(gedcomImportError(response.error));
    });
  };

  // Files dragged onto the window: an image let go over the screenshot box is read there; every
  // other drop is added to the intake.
  const overOcrBox = (x: number, y: number) => {
    const box = capture.refs.ocrBoxRef.current;
    if (!host.offered || !box) return false;
    const r = box.getBoundingClientRect();
    return r.width > 0 && r.height > 0 && x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
  };
  const onWindowDragOver = useEffectEvent((x: number, y: number) => {
    if (!host.active) return;
    const inBox = overOcrBox(x, y);
    capture.setOcrHighlight(inBox);
    setDropHighlight(!inBox);
  });
  const onWindowDragLeave = useEffectEvent(() => {
    capture.setOcrHighlight(false);
    setDropHighlight(false);
  });
  const onWindowDrop = useEffectEvent((paths: string[], x: number, y: number) => {
    capture.setOcrHighlight(false);
    setDropHighlight(false);
    if (!host.active) return;
    const image = overOcrBox(x, y) ? firstImagePath(paths) : null;
    if (image !== null) void capture.readScreenshot({ imagePath: image });
    // A drop while another step runs would be lost: the user is told to drop again.
    else if (screen.held) screen.setError(text("inbox.dropWhileBusy"));
    else addFiles(paths);
  });
  useEffect(() => {
    let stop: (() => Promise<void>) | null = null;
    let ended = false;
    listenToFileDrops({
      onOver: (p) => onWindowDragOver(p.x, p.y),
      onLeave: () => onWindowDragLeave(),
      onDrop: (paths, p) => onWindowDrop(paths, p.x, p.y),
    })
      .then((unlisten) => {
        if (ended) void unlisten().catch(() => {});
        else stop = unlisten;
      })
      .catch(() => {
        // Without the shell's drag events, files are added with "Add files…".
      });
    return () => {
      ended = true;
      if (stop) void stop().catch(() => {});
    };
  }, []);

  return {
    dropHighlight,
    addFiles: () => void pickAndAdd(),
    importGedcom,
  };
}
