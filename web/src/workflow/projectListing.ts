// The projects of a vault folder, as Home, the project pickers and the frame's check of the saved
// project read them: one keyed read, ["project.list", folder]. Its readers share one request, and
// a listing that answered moments ago (listProjects keeps it a short while) is drawn at once
// instead of being asked for again. A re-read of the user's always asks the engine.
import type { RunOptions } from "../bridge/shellClient";
import { answeredProjectListing, listProjects, readProjects, type ProjectEntry } from "../engine";
import { useEngineRead, type EngineRead, type ReadOutcome } from "./engineRead";

/** A listing sent with `run`: a background one may be the kept listing, the user's is fresh. */
const listing = (run: RunOptions) => listProjects({ fresh: run.background !== true }, run);

/**
 * The listed projects of `folder` (the custom vault folder, "" for the default one); nothing is
 * read for null. `onOutcome` is told each outcome drawn, the one of a listing at hand included.
 */
export function useProjectListing(
  folder: string | null,
  options: { onOutcome?: (outcome: ReadOutcome<ProjectEntry[]>) => void } = {},
): EngineRead<ProjectEntry[]> {
  return useEngineRead(folder === null ? null : ["project.list", folder], listing, readProjects, {
    onOutcome: options.onOutcome,
    known: () => (folder === null ? undefined : answeredProjectListing(folder)),
  });
}
