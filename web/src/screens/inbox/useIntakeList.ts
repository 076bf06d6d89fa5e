// The project's documents: the intake, read on opening and on a project change as a background
// read (50 ms after the project becomes the current one), and again as the user's by "Refresh
// list" and after each add or save. Each listing ends on a line: how many documents there are, or
// why they could not be listed.
import { intakeList, readIntakeList, type IntakeItem } from "../../engine";
import { text } from "../../texts";
import { readFailureText, useEngineRead, type ReadFailure, type ReadState } from "../../workflow/engineRead";
import type { ScreenActionsHook } from "../../workflow/screenActions";
import { listedStatus, type ListRead } from "./model";
import { useAfterPause } from "./useAfterPause";

/** The pause before a project's first listing. */
const FIRST_LISTING_DELAY_MS = 50;

const NO_ITEMS: IntakeItem[] = [];
const LOADING: ListRead = { state: "loading" };

function listReadOf(state: ReadState, failure: ReadFailure | null): ListRead {
  if (state === "idle") return { state: "idle" };
  if (state === "read") return { state: "listed" };
  if (state === "failed" && failure !== null) return { state: "failed" };
  return { state: "loading" };
}

export function useIntakeList(projectId: string, screen: ScreenActionsHook) {
  const listed = useAfterPause(projectId, FIRST_LISTING_DELAY_MS);
  const list = useEngineRead(projectId === "" || listed !== projectId ? null : ["intake.list", projectId], (run) => intakeList(projectId, run), (data) => readIntakeList(data).items, {
    onOutcome: (outcome) => {
      if (outcome.kind === "read") screen.setStatus(listedStatus(outcome.data.length));
      else screen.setError(readFailureText(outcome, text("inbox.couldNotList")));
    },
  });
  const reading = list.state === "reading" || list.state === "refreshing";
  return {
    items: list.data ?? NO_ITEMS,
    // During the pause the table says it is loading, never that the project is empty.
    listRead: projectId !== "" && listed !== projectId ? LOADING : listReadOf(list.state, list.failure),
    /**
     * A listing holds the screen busy while the user waits for it; one nobody asked for, only
     * while it runs (not while it waits behind other runs).
     */
    listing: reading && (list.asked || list.turn === "running"),
    /** Lists again (as the user's unless `run` says otherwise); answers the outcome, null when dropped. */
    relist: list.reread,
    /** "Refresh list": a listing of the user's that holds no run of the screen, so a project change frees the screen at once. */
    refresh: () => {
      if (projectId === "") return;
      void screen.run(
        async ({ during }) => {
          await during(text("inbox.listingFiles"), (run) => list.reread(run));
        },
        { busy: false },
      );
    },
  };
}

export type IntakeListHook = ReturnType<typeof useIntakeList>;
