// The citizenship checklist panel mounted without the Find screen, for its browser checks. The
// host below keeps what the screen shares with the panel, as the screen promises it
// (screens/research/findShared.ts): the project, one busy flag, the two lines, the JSON preview,
// a run number raised at every project change, and the playbook folder. Its probe buttons change
// the project and set the folder a Find plan would have given.
import { StrictMode, useEffect, useRef, useState } from "react";
import { createRoot } from "react-dom/client";
import { previewText } from "../../../src/bridge/engineTexts";
import { failureText } from "../../../src/bridge/shellClient";
import { LocaleProvider } from "../../../src/frame/locale";
import { CitizenshipPanel } from "../../../src/screens/research/checklist";
import type { FindShared } from "../../../src/screens/research/findShared";
import { ErrorLine, StatusLine } from "../../../src/ui/Banner";
import "./style.css";

function Host() {
  const [projectId, setProjectId] = useState(new URLSearchParams(location.search).get("project") ?? "fam");
  const [runNumber, setRunNumber] = useState(1);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState("");
  const [status, setStatus] = useState("");
  const [preview, setPreview] = useState("");
  const [playbookDir, setPlaybookDir] = useState<string | null>(null);
  const now = useRef({ projectId, runNumber });
  useEffect(() => {
    now.current = { projectId, runNumber };
  }, [projectId, runNumber]);

  const chooseProject = (id: string) => {
    setProjectId(id);
    setRunNumber((n) => n + 1);
    setPlaybookDir(null);
    setError("");
    setPreview("");
  };

  const shared: FindShared = {
    projectId,
    busy,
    runNumber,
    async runAction(body, options) {
      if (projectId === "") {
        setError(options?.noProjectText ?? "Pick a project first");
        return;
      }
      const started = { projectId, runNumber };
      setBusy(true);
      setError("");
      try {
        await body(() => now.current.projectId !== started.projectId || now.current.runNumber !== started.runNumber);
      } catch (err) {
        setError(failureText(err));
      } finally {
        setBusy(false);
      }
    },
    setError,
    setStatus,
    showAnswer(line, data) {
      setStatus(line);
      setPreview(previewText(data));
    },
    clearPreview: () => setPreview(""),
    playbookDir,
    setPlaybookDir,
  };

  return (
    <main className="ovix-main" data-ovix-pane="research" data-ovix-frame="ready">
      <div className="flex flex-wrap gap-2">
        <button type="button" className="btn btn-xs" data-probe="project-beta" onClick={() => chooseProject("beta")}>
          project beta
        </button>
        <button type="button" className="btn btn-xs" data-probe="no-project" onClick={() => chooseProject("")}>
          no project
        </button>
        <button type="button" className="btn btn-xs" data-probe="find-folder" onClick={() => setPlaybookDir("/vault/fam/playbook-find")}>
          Find plan folder
        </button>
        <output data-probe="project">{projectId}</output>
        <output data-probe="busy">{busy ? "busy" : "idle"}</output>
        <output data-probe="find-playbook">{playbookDir ?? ""}</output>
      </div>
      <CitizenshipPanel shared={shared} />
      <ErrorLine text={error} />
      <StatusLine text={status} />
      <pre data-ovix-preview>{preview}</pre>
    </main>
  );
}

const root = document.getElementById("root");
if (root) {
  createRoot(root).render(
    <StrictMode>
      <LocaleProvider>
        <Host />
      </LocaleProvider>
    </StrictMode>,
  );
}
