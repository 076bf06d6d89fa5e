// State, engine calls and late-answer guards of the Secrets screen. It keeps its own selected
// project (the frame's project is only taken as a new selection, never set from here) and lists
// the projects afresh, never through the kept listing. The busy flag counts the actions in flight, so one that ends never clears it
// while another runs; each load has a number, and an answer for a project the user has left, or
// from a load a newer one replaced, is dropped. A revealed value lives only in this hook's state;
// copied, it leaves the clipboard when the reveal ends or the window closes.
import { useCallback, useEffect, useRef, useState } from "react";
import {
  listProjectsAfresh,
  readProjects,
  readResultId,
  readRevealedValue,
  readSecretRegistry,
  secretAdd,
  secretRegistry,
  secretReveal,
  type SecretEntry,
} from "../../engine";
import { onWindowClosing } from "../../bridge/platform";
import { BACKGROUND, failureText, issueConfirmToken, type RunOptions } from "../../bridge/shellClient";
import type { EngineResponse } from "../../bridge/types";
import { confirmThen } from "../../frame/confirm";
import { useProjectId } from "../../frame/frameContext";
import { clearClipboardIfItHolds } from "../../lib/clipboard";
import { firstChars, trimText } from "../../lib/text";
import { text } from "../../texts";
import { useRunLine } from "../../workflow/runLine";
import {
  REVEAL_MS,
  addFormComplete,
  registryStatus,
  revealQuestion,
  secretsStatusText,
  type AddForm,
} from "./model";

export type PendingRequest =
  | { kind: "add"; projectId: string; form: AddForm }
  | { kind: "reveal"; projectId: string; secretId: string; last4: string };

/** Where a read stands: what it found is shown only once it was read. */
export type ReadState = "reading" | "failed" | "read";

/** The screen's one message: a failure takes the error line's look, never the status line's. */
export interface Line {
  tone: "status" | "error";
  text: string;
}

export interface Revealed {
  secretId: string;
  value: string;
  last4: string;
  visible: boolean;
}

export function useSecrets() {
  const frameProject = useProjectId();
  const [projects, setProjects] = useState<string[]>([]);
  const [projectsRead, setProjectsRead] = useState<ReadState>("reading");
  const [selected, setSelected] = useState(frameProject);
  // `refreshing`: the entries read before for the project stay shown while it is read again.
  const [registry, setRegistry] = useState<{ projectId: string; entries: SecretEntry[]; read: ReadState; refreshing?: boolean }>({
    projectId: "",
    entries: [],
    read: "read",
  });
  const [line, setLine] = useState<Line>(() => ({ tone: "status", text: text("secrets.initialStatus") }));
  const setStatus = (message: string) => setLine({ tone: "status", text: message });
  const setError = (message: string) => setLine({ tone: "error", text: message });

  const [inFlight, setInFlight] = useState(0);
  const [runLine, duringRun] = useRunLine();
  const [form, setForm] = useState<AddForm>({ person: "", kind: "ssn", value: "" });
  const [pending, setPending] = useState<PendingRequest | null>(null);
  const [revealed, setRevealed] = useState<Revealed | null>(null);

  const selectedRef = useRef(selected);
  // The revealed value the user copied, until it is taken off the clipboard again.
  const copied = useRef<string | null>(null);
  const projectLoads = useRef(0);
  const registryLoads = useRef(0);

  /** Runs one action with the busy count raised for its whole length. */
  const busyWhile = useCallback(async (action: () => Promise<void>) => {
    setInFlight((n) => n + 1);
    try {
      await action();
    } finally {
      setInFlight((n) => n - 1);
    }
  }, []);

  const loadProjects = useCallback(
    (run?: RunOptions) =>
      busyWhile(async () => {
        const load = ++projectLoads.current;
        setProjectsRead("reading");
        try {
          const response = await listProjectsAfresh(run);
          if (load !== projectLoads.current) return;
          if (!response.ok) {
            setProjectsRead("failed");
            setLine({ tone: "error", text: secretsStatusText("project.list", response) });
            return;
          }
          const ids = readProjects(response.data).map((p) => p.project_id);
          setProjects(ids);
          setProjectsRead("read");
          setLine({
            tone: "status",
            text: ids.length === 0 ? text("secrets.noProjectsInVault") : text("secrets.loadedProjects", { count: ids.length }),
          });
          if (ids.length > 0) setSelected((current) => (current === "" ? (ids[0] ?? "") : current));
        } catch (err) {
          if (load !== projectLoads.current) return;
          const message = failureText(err);
          setProjectsRead("failed");
          setLine({
            tone: "error",
            text: text("secrets.projectsUnavailable", { message: message !== "" ? message : text("secrets.notInApp") }),
          });
        }
      }),
    [busyWhile],
  );

  const loadRegistry = useCallback(
    (project: string, run?: RunOptions) =>
      busyWhile(async () => {
        const load = ++registryLoads.current;
        const current = () => load === registryLoads.current && project === selectedRef.current;
        setRevealed(null);
        setRegistry((shown) =>
          shown.projectId === project && shown.read === "read" ? { ...shown, refreshing: true } : { projectId: project, entries: [], read: "reading" },
        );
        try {
          const response = await secretRegistry(project, run);
          if (!current()) return;
          if (!response.ok) {
            setRegistry({ projectId: project, entries: [], read: "failed" });
            setLine({ tone: "error", text: secretsStatusText("registry", response) });
            return;
          }
          const entries = readSecretRegistry(response.data);
          setRegistry({ projectId: project, entries, read: "read" });
          setLine({ tone: "status", text: registryStatus(response, entries.length) });
        } catch (err) {
          if (!current()) return;
          const message = failureText(err);
          setRegistry({ projectId: project, entries: [], read: "failed" });
          setLine({
            tone: "error",
            text: text("secrets.registryUnavailable", { message: message !== "" ? message : text("secrets.registryUnavailableFallback") }),
          });
        }
      }),
    [busyWhile],
  );

  // The reads of an opening and of a new selection: nobody asked for them.
  useEffect(() => {
    void loadProjects(BACKGROUND);
  }, [loadProjects]);

  // A new project of the frame becomes the selection.
  const [frameSeen, setFrameSeen] = useState(frameProject);
  if (frameSeen !== frameProject) {
    setFrameSeen(frameProject);
    if (frameProject !== "") setSelected(frameProject);
  }

  // Every new selection loads its registry.
  useEffect(() => {
    selectedRef.current = selected;
    if (selected !== "") void loadRegistry(selected, BACKGROUND);
  }, [selected, loadRegistry]);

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

  const submitAdd = () => {
    if (!addFormComplete(selected, form)) {
      setError(text("secrets.required"));
      return;
    }
    setPending({ kind: "add", projectId: selected, form: { ...form, person: trimText(form.person) } });
  };

  // Set from the first click of "Reveal…" until its question is answered: a second click
  // meanwhile (before the screen could redraw) asks nothing.
  const askingReveal = useRef(false);
  const [asking, setAsking] = useState(false);
  const askReveal = async (entry: SecretEntry) => {
    const project = selected;
    if (project === "" || askingReveal.current) return;
    askingReveal.current = true;
    setAsking(true);
    try {
      await confirmThen(revealQuestion(entry), async () => {
        if (project === selectedRef.current) {
          setPending({ kind: "reveal", projectId: project, secretId: entry.secret_id, last4: entry.last4 });
        }
      });
    } catch (err) {
      setError(text("secrets.ipcError", { message: failureText(err) || text("secrets.ipcUnknown") }));
    } finally {
      askingReveal.current = false;
      setAsking(false);
    }
  };

  const passphraseGiven = (passphrase: string) => {
    const request = pending;
    setPending(null);
    if (!request || request.projectId === "" || request.projectId !== selectedRef.current) return;
    const project = request.projectId;
    const stillHere = () => project === selectedRef.current;
    void busyWhile(async () => {
      try {
        if (request.kind === "add") {
          let response: EngineResponse;
          try {
            response = await duringRun(text("secrets.adding"), (run) => secretAdd(project, request.form, passphrase, run));
          } finally {
            // The typed value goes, whatever the answer.
            setForm((f) => ({ ...f, value: "" }));
          }
          if (!stillHere()) return;
          if (!response.ok) {
            setError(secretsStatusText("secret.add", response));
            return;
          }
          const id = readResultId(response.data);
          setStatus(secretsStatusText("secret.add", response) + (id ? text("secrets.addedId", { id: firstChars(id, 8) }) : ""));
          await loadRegistry(project);
          return;
        }
        const token = await issueConfirmToken();
        const response = await duringRun(text("secrets.revealing"), (run) => secretReveal(project, request.secretId, passphrase, token, run));
        if (!stillHere()) return;
        if (!response.ok) {
          setError(secretsStatusText("secret.reveal", response));
          return;
        }
        const value = readRevealedValue(response.data);
        if (value === null) {
          setError(text("secrets.noValue"));
          return;
        }
        setRevealed({ secretId: request.secretId, value, last4: request.last4, visible: false });
        setStatus(secretsStatusText("secret.reveal", response) + text("secrets.revealedHeld"));
      } catch (err) {
        if (stillHere()) setError(text("secrets.ipcError", { message: failureText(err) || text("secrets.ipcUnknown") }));
      }
    });
  };

  const copyRevealed = async () => {
    if (!revealed) return;
    copied.current = revealed.value;
    try {
      await navigator.clipboard.writeText(revealed.value);
      setStatus(text("secrets.copied"));
    } catch {
      setError(text("secrets.copyFailed"));
    }
  };

  const shown = registry.projectId === selected;
  return {
    busy: inFlight > 0,
    /** The reveal buttons are off: an action runs, or a reveal waits for its question's answer. */
    held: inFlight > 0 || asking,
    projects,
    projectsRead,
    selected,
    entries: shown ? registry.entries : [],
    registryRefreshing: shown && registry.refreshing === true,
    // A selection whose registry was not asked for yet is about to be read.
    registryRead: (selected === "" ? "read" : shown ? registry.read : "reading") satisfies ReadState,
    line: runLine === null ? line : ({ tone: "status", text: runLine } satisfies Line),
    form,
    pending,
    revealed,
    selectProject: (id: string) => setSelected(id),
    refreshProjects: () => void duringRun(text("secrets.readingProjects"), (run) => loadProjects(run)),
    refreshRegistry: () => {
      if (selected !== "") void duringRun(text("secrets.registryReading"), (run) => loadRegistry(selected, run));
    },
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
