// State and engine calls of the Secrets screen. It keeps its own selected project (the frame's
// project is only taken as a new selection, never set from here) and lists the projects itself,
// never through the kept listing. Both lists are keyed reads (workflow/engineRead): the projects
// once on opening and on "Refresh projects", the registry whenever the selection changes and
// again after an add. Adding and revealing are runs of the screen's actions
// (workflow/screenActions), so an answer for a project the user has left changes nothing. A
// revealed value lives only in this hook's state; copied, it leaves the clipboard when the reveal
// ends or the window closes.
import { useEffect, useLayoutEffect, useRef, useState } from "react";
import {
  listProjectsAfresh,
  readProjects,
  readResultId,
  readRevealedValue,
  secretAdd,
  secretRegistry,
  secretReveal,
  type SecretEntry,
} from "../../engine";
import { onWindowClosing } from "../../bridge/platform";
import { issueConfirmToken } from "../../bridge/shellClient";
import type { EngineResponse } from "../../bridge/types";
import { readSettings } from "../../engine/pageSettings";
import { useProjectId } from "../../frame/frameContext";
import { clearClipboardIfItHolds } from "../../lib/clipboard";
import { firstChars, trimText } from "../../lib/text";
import { text } from "../../texts";
import { useEngineRead, useRead, type ReadState as KeyedReadState } from "../../workflow/engineRead";
import { useScreenActions, type ActionStep } from "../../workflow/screenActions";
import {
  REVEAL_MS,
  addFormComplete,
  firstSelection,
  ipcErrorLine,
  projectsLine,
  readRegistry,
  registryLine,
  revealQuestion,
  secretsStatusText,
  type AddForm,
  type Line,
} from "./model";

export type PendingRequest =
  | { kind: "add"; projectId: string; form: AddForm }
  | { kind: "reveal"; projectId: string; secretId: string; last4: string };

/** Where a read stands: what it found is shown only once it was read. */
export type ReadState = "reading" | "failed" | "read";

export interface Revealed {
  secretId: string;
  value: string;
  last4: string;
  visible: boolean;
}

const NO_ENTRIES: SecretEntry[] = [];
const NO_PROJECTS: string[] = [];
const projectIds = (data: unknown) => readProjects(data).map((p) => p.project_id);
const isOut = (state: KeyedReadState) => state === "reading" || state === "refreshing";
/** A list is drawn as read while it is read again (with a note beside it) and when there is none to read. */
const shownState = (state: KeyedReadState): ReadState => (state === "reading" || state === "failed" ? state : "read");

export function useSecrets() {
  const frameProject = useProjectId();
  const [selected, setSelected] = useState(frameProject);
  const screen = useScreenActions(selected);
  const [form, setForm] = useState<AddForm>({ person: "", kind: "ssn", value: "" });
  const [pending, setPending] = useState<PendingRequest | null>(null);
  const [revealed, setRevealed] = useState<Revealed | null>(null);
  // The revealed value the user copied, until it is taken off the clipboard again.
  const copied = useRef<string | null>(null);

  /** The screen's one line: the other one is cleared. */
  const say = (line: Line) => {
    screen.clearLines();
    if (line.tone === "error") screen.setError(line.text);
    else screen.setStatus(line.text);
  };
  const { setStatus } = screen;
  useLayoutEffect(() => setStatus(text("secrets.initialStatus")), [setStatus]);

  const [folder] = useState(() => readSettings().vaultRoot);
  const projects = useEngineRead(["project.list", folder, "uncached"], listProjectsAfresh, projectIds, {
    onOutcome: (outcome) => {
      say(projectsLine(outcome));
      if (outcome.kind === "read") setSelected((current) => firstSelection(current, outcome.data));
    },
  });

  const registry = useRead(selected === "" ? null : ["vault.secret.registry", selected], (run) => secretRegistry(selected, run), readRegistry, {
    onOutcome: (outcome) => say(registryLine(outcome)),
  });

  /** Another selection: its registry is read (a new key), and a value revealed for the one before goes. */
  const select = (id: string) => {
    setSelected(id);
    setRevealed(null);
  };
  // A new project of the frame becomes the selection.
  const [frameSeen, setFrameSeen] = useState(frameProject);
  if (frameSeen !== frameProject) {
    setFrameSeen(frameProject);
    if (frameProject !== "") select(frameProject);
  }

  // A revealed value is cleared after a while; showing or hiding it starts the time again.
  useEffect(() => {
    if (!revealed) return;
    const timer = setTimeout(() => setRevealed(null), REVEAL_MS);
    return () => clearTimeout(timer);
  }, [revealed]);

  // A copied value leaves the clipboard with its reveal (the time is up, "Clear from UI", a
  // registry load, another project) and with the window, unless the user copied something since.
  useEffect(() => {
    const value = copied.current;
    if (value !== null && revealed?.value !== value) {
      copied.current = null;
      void clearClipboardIfItHolds(value);
    }
  }, [revealed]);
  useEffect(
    () =>
      onWindowClosing(async () => {
        if (copied.current !== null) await clearClipboardIfItHolds(copied.current);
      }),
    [],
  );

  const refreshProjects = () =>
    void screen.run(async ({ during }) => {
      await during(text("secrets.readingProjects"), (run) => projects.reread(run));
    });

  /** Reads the registry again within a run; a revealed value goes as it starts. */
  const readRegistryAgain = (during: ActionStep["during"]) => {
    setRevealed(null);
    return during(text("secrets.registryReading"), (run) => registry.reread(run));
  };

  const refreshRegistry = () => {
    if (selected === "") return;
    void screen.run(async ({ during }) => {
      await readRegistryAgain(during);
    });
  };

  const submitAdd = () => {
    if (!addFormComplete(selected, form)) {
      say({ tone: "error", text: text("secrets.required") });
      return;
    }
    setPending({ kind: "add", projectId: selected, form: { ...form, person: trimText(form.person) } });
  };

  const askReveal = async (entry: SecretEntry) => {
    const project = selected;
    if (project === "") return;
    // True only on Yes while the selection is still the one asked about; a second click while
    // the question is open asks nothing.
    if (await screen.confirm(revealQuestion(entry))) {
      setPending({ kind: "reveal", projectId: project, secretId: entry.secret_id, last4: entry.last4 });
    }
  };

  const passphraseGiven = (passphrase: string) => {
    const request = pending;
    setPending(null);
    if (!request || request.projectId === "" || request.projectId !== selected) return;
    void screen.run(async ({ project, isStale, during }) => {
      try {
        if (request.kind === "add") {
          let response: EngineResponse;
          try {
            response = await during(text("secrets.adding"), (run) => secretAdd(project, request.form, passphrase, run));
          } finally {
            // The typed value goes, whatever the answer.
            setForm((f) => ({ ...f, value: "" }));
          }
          if (isStale()) return;
          if (!response.ok) {
            say({ tone: "error", text: secretsStatusText("secret.add", response) });
            return;
          }
          const id = readResultId(response.data);
          say({ tone: "status", text: secretsStatusText("secret.add", response) + (id ? text("secrets.addedId", { id: firstChars(id, 8) }) : "") });
          await readRegistryAgain(during);
          return;
        }
        const token = await issueConfirmToken();
        if (isStale()) return;
        const response = await during(text("secrets.revealing"), (run) => secretReveal(project, request.secretId, passphrase, token, run));
        if (isStale()) return;
        if (!response.ok) {
          say({ tone: "error", text: secretsStatusText("secret.reveal", response) });
          return;
        }
        const value = readRevealedValue(response.data);
        if (value === null) {
          say({ tone: "error", text: text("secrets.noValue") });
          return;
        }
        setRevealed({ secretId: request.secretId, value, last4: request.last4, visible: false });
        say({ tone: "status", text: secretsStatusText("secret.reveal", response) + text("secrets.revealedHeld") });
      } catch (err) {
        if (!isStale()) say(ipcErrorLine(err));
      }
    });
  };

  const copyRevealed = async () => {
    if (!revealed) return;
    copied.current = revealed.value;
    try {
      await navigator.clipboard.writeText(revealed.value);
      say({ tone: "status", text: text("secrets.copied") });
    } catch {
      say({ tone: "error", text: text("secrets.copyFailed") });
    }
  };

  const busy = screen.busy || isOut(projects.state) || isOut(registry.state);
  return {
    busy,
    /** The reveal buttons are off: an action runs, a list is read, or a reveal waits for its question's answer. */
    held: busy || screen.held,
    projects: projects.data ?? NO_PROJECTS,
    projectsRead: shownState(projects.state),
    selected,
    entries: registry.data?.entries ?? NO_ENTRIES,
    registryRefreshing: registry.state === "refreshing",
    registryRead: shownState(registry.state),
    error: screen.error,
    status: screen.status,
    form,
    pending,
    revealed,
    selectProject: select,
    refreshProjects,
    refreshRegistry,
    editForm: (change: Partial<AddForm>) => setForm((f) => ({ ...f, ...change })),
    submitAdd,
    askReveal: (entry: SecretEntry) => void askReveal(entry),
    passphraseGiven,
    passphraseCancelled: () => setPending(null),
    toggleRevealed: () => setRevealed((r) => (r ? { ...r, visible: !r.visible } : r)),
    copyRevealed: () => void copyRevealed(),
    clearRevealed: () => setRevealed(null),
  };
}
