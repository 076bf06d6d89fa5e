// The project control that the screens embed, each with its own id prefix. It lists the projects
// of the vault folder it was first shown for, once; an empty list, a refused listing or a failed
// call switches it to typing a name.
import { useState, type FormEvent } from "react";
import { DRAWN_CHARS, forDrawing, trimText } from "../lib/text";
import { readSettings, saveSelectedProject } from "../engine/pageSettings";
import { text } from "../texts";
import { useProjectListing } from "../workflow/projectListing";
import { TextField } from "./Controls";

export interface ProjectPickerProps {
  projectId: string;
  onProjectChange: (id: string) => void;
  idPrefix: string;
  disabled?: boolean;
}

type Listing = { state: "loading" } | { state: "listed"; ids: string[] } | { state: "typing" };

export function ProjectPicker({ projectId, onProjectChange, idPrefix, disabled = false }: ProjectPickerProps) {
  const [folder] = useState(() => readSettings().vaultRoot);
  const read = useProjectListing(folder);
  const [typingChosen, setTypingChosen] = useState(false);
  const controlId = `${idPrefix}-project`;
  const ids = read.data?.map((p) => p.project_id) ?? [];
  const listing: Listing =
    typingChosen || read.state === "failed" || (read.state === "read" && ids.length === 0)
      ? { state: "typing" }
      : read.state === "read" || read.state === "refreshing"
        ? { state: "listed", ids }
        : { state: "loading" };

  const choose = (chosen: string) => {
    const id = trimText(chosen);
    if (id === "" || id === projectId) return;
    saveSelectedProject(id);
    onProjectChange(id);
  };

  if (listing.state === "listed") {
    const ids = projectId !== "" && !listing.ids.includes(projectId) ? [projectId, ...listing.ids] : listing.ids;
    return (
      <div className="flex flex-wrap items-center gap-2" data-ovix-picker="list">
        <label htmlFor={controlId} className="text-sm font-semibold">
          {text("picker.label")}
        </label>
        <select
          id={controlId}
          className="select select-sm w-auto min-w-40 font-mono"
          value={projectId}
          disabled={disabled}
          onChange={(e) => choose(e.target.value)}
        >
          {projectId === "" && <option value="">{text("picker.choose")}</option>}
          {ids.map((id) => (
            <option key={id} value={id}>
              {forDrawing(id, DRAWN_CHARS.name)}
            </option>
          ))}
        </select>
        <button
          type="button"
          className="btn btn-link btn-sm px-0"
          disabled={disabled}
          onClick={() => setTypingChosen(true)}
        >
          {text("picker.typeInstead")}
        </button>
      </div>
    );
  }

  // The typed text starts from the current project and starts again whenever it changes.
  return (
    <TypedProject
      key={projectId}
      controlId={controlId}
      initial={projectId}
      loading={listing.state === "loading"}
      disabled={disabled}
      onChoose={choose}
    />
  );
}

function TypedProject({
  controlId,
  initial,
  loading,
  disabled,
  onChoose,
}: {
  controlId: string;
  initial: string;
  loading: boolean;
  disabled: boolean;
  onChoose: (typed: string) => void;
}) {
  const [typed, setTyped] = useState(initial);
  const submit = (e: FormEvent) => {
    e.preventDefault();
    onChoose(typed);
  };
  return (
    <form className="flex flex-wrap items-center gap-2" onSubmit={submit} data-ovix-picker="typing">
      <TextField
        id={controlId}
        layout="inline"
        label={text("picker.label")}
        inputClassName="w-60 font-mono"
        value={typed}
        placeholder={text(loading ? "picker.loading" : "picker.typeName")}
        disabled={disabled}
        onChange={setTyped}
      />
      <button type="submit" className="btn btn-sm" disabled={disabled}>
        {text("picker.use")}
      </button>
    </form>
  );
}
