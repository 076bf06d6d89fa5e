// The project control that the Documents, Find, Approve and Tree screens embed.
import { useEffect, useState, type FormEvent } from "react";
import { readProjects } from "../bridge/readers";
import { trimText } from "../lib/text";
import { listProjects } from "../requests";
import { saveSelectedProject } from "../requests/pageSettings";

export interface ProjectPickerProps {
  projectId: string;
  onProjectChange: (id: string) => void;
  idPrefix: string;
  disabled?: boolean;
}

type Listing = { state: "loading" } | { state: "listed"; ids: string[] } | { state: "typing" };

export function ProjectPicker({ projectId, onProjectChange, idPrefix, disabled = false }: ProjectPickerProps) {
  const [listing, setListing] = useState<Listing>({ state: "loading" });
  const [typed, setTyped] = useState(projectId);
  const controlId = `${idPrefix}-project`;

  useEffect(() => {
    let mounted = true;
    listProjects()
      .then((response) => {
        if (!mounted) return;
        const ids = response.ok ? readProjects(response.data).map((p) => p.project_id) : [];
        setListing(ids.length > 0 ? { state: "listed", ids } : { state: "typing" });
      })
      .catch(() => mounted && setListing({ state: "typing" }));
    return () => {
      mounted = false;
    };
  }, []);

  useEffect(() => setTyped(projectId), [projectId]);

  const choose = (text: string) => {
    const id = trimText(text);
    if (id === "" || id === projectId) return;
    saveSelectedProject(id);
    onProjectChange(id);
  };

  if (listing.state === "listed") {
    const ids = projectId !== "" && !listing.ids.includes(projectId) ? [projectId, ...listing.ids] : listing.ids;
    return (
      <div className="flex flex-wrap items-center gap-2" data-ovix-picker="list">
        <label htmlFor={controlId} className="text-sm font-semibold">
          Project
        </label>
        <select
          id={controlId}
          className="select select-sm w-auto min-w-40 font-mono"
          value={projectId}
          disabled={disabled}
          onChange={(e) => choose(e.target.value)}
        >
          {projectId === "" && <option value="">Choose a project…</option>}
          {ids.map((id) => (
            <option key={id} value={id}>
              {id}
            </option>
          ))}
        </select>
        <button
          type="button"
          className="btn btn-link btn-sm px-0"
          disabled={disabled}
          onClick={() => setListing({ state: "typing" })}
        >
          Type a name instead
        </button>
      </div>
    );
  }

  const submit = (e: FormEvent) => {
    e.preventDefault();
    choose(typed);
  };
  return (
    <form className="flex flex-wrap items-center gap-2" onSubmit={submit} data-ovix-picker="typing">
      <label htmlFor={controlId} className="text-sm font-semibold">
        Project
      </label>
      <input
        id={controlId}
        className="input input-sm w-48 font-mono"
        value={typed}
        placeholder={listing.state === "loading" ? "Loading projects…" : "Type the project name"}
        spellCheck={false}
        disabled={disabled}
        onChange={(e) => setTyped(e.target.value)}
      />
      <button type="submit" className="btn btn-sm" disabled={disabled}>
        Use
      </button>
    </form>
  );
}
