// The local preview of a project's built site, as the Tree and Share screens keep it: leaving the
// project stops it, so that no server keeps offering the family's data of a project the user has
// left.
import { useEffect, useRef } from "react";
import { previewStop } from "../bridge/shellClient";

/** Stops the preview of `folder`, telling nobody: the project it served is no longer on screen. */
export function stopQuietly(folder: string): void {
  previewStop(folder).catch(() => {});
}

/** When `projectId` changes, stops the preview of `folder` as it was built for the project left. */
export function useStopPreviewOnLeave(projectId: string, folder: string | null): void {
  const built = useRef(folder);
  useEffect(() => {
    built.current = folder;
  });
  // The cleanup runs before the effect above takes the new project's values, so it still sees
  // the folder built for the project being left.
  useEffect(
    () => () => {
      if (built.current !== null) stopQuietly(built.current);
    },
    [projectId],
  );
}
