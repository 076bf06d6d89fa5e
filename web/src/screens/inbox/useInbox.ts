// State, engine calls and late-answer guards of the Documents screen. Every action captures the
// project it started for (and, for reads that can be repeated, its own run number) and drops an
// answer that arrives after either changed.
import { useEffect, useEffectEvent, useLayoutEffect, useMemo, useRef, useState } from "react";
import { engineErrorText } from "../../bridge/engineTexts";
import { listenToFileDrops } from "../../bridge/platform";
import {
  fieldsFromRead,
  findPlan,
  intakeAdd,
  intakeList,
  intakeReadSha,
  isSearchableSubject,
  pipelineRun,
  readFindPlan,
  readIntakeList,
  readPipelineReads,
  truthImport,
  truthProposePerson,
  unwrapRaw,
  type IntakeItem,
  type NextAction,
} from "../../engine";
import {
  BACKGROUND,
  failureText,
  getProjectStatus,
  pickFiles,
  revealPath,
  type RunOptions,
  type RunTurn,
} from "../../bridge/shellClient";
import type { EngineResponse } from "../../bridge/types";
import { useFrameActions, useIsCurrentPane, useProjectId, useStatusSnapshot } from "../../frame/frameContext";
import { gedcomImportError } from "../../frame/gedcomImportError";
import { currentPlatformTexts } from "../../lib/device";
import { useStableHandlers } from "../../lib/stableHandlers";
import { isBlank, trimText } from "../../lib/text";
import { readSettings } from "../../engine/pageSettings";
import { text } from "../../texts";
import { parseAlreadyMessage, recallSubject, rememberSubject } from "../../workflow/activeSubject";
import { requestAutoFind } from "../../workflow/autoFind";
import { useRunLine } from "../../workflow/runLine";
import {
  blankNoteTemplate,
  composeNote,
  loadLatestNote,
  mergeNoteFields,
  noteFieldsReady,
  noteTextReady,
  parseNote,
  practiceExampleNote,
  saveNote,
} from "../../workflow/savedNote";
import { NO_MARKS, firstImagePath, marksOfShown, unmark, type FieldMarks } from "./capture";
import {
  EMPTY_FIELDS,
  FIELD_KEYS,
  PASTE_KEY,
  addLeavingOut,
  defaultRead,
  isImageLike,
  isTextLike,
  cachedDocuments,
  readDocCache,
  vaultPathOf,
  writeDocCache,
  type FieldKey,
  type WorkFields,
} from "./documents";
import { EMPTY_WORK, inboxView, ocrOffered, type ListRead, type WorkState } from "./model";
import { useCapture } from "./useCapture";
import { useWorkScroll } from "./useWorkScroll";

const LIST_DELAY_MS = 50;
const NOTE_RELOAD_DELAY_MS = 200;
const TOO_OLD_FOR_SHA = /unrecognized arguments:\s*--sha/i;

function customFolderOrNull(): string | null {
  const folder = readSettings().vaultRoot;
  return folder === "" ? null : folder;
}

function engineMessageOr(response: EngineResponse, fallbackKey: string): string {
  const message = response.error?.message;
  return typeof message === "string" && !isBlank(message) ? message : text(fallbackKey);
}

/** The `text` of an "intake.read" answer (an object, or text holding JSON under `raw`). */
function documentText(data: unknown): string | null {
  const value = unwrapRaw(data);
  if (typeof value !== "object" || value === null || Array.isArray(value)) return null;
  const body = (value as { text?: unknown }).text;
  return typeof body === "string" && !isBlank(body) ? body : null;
}

const changed = (a: WorkFields, b: WorkFields, keys: FieldKey[]) => keys.some((key) => trimText(a[key]) !== trimText(b[key]));

/** What the user typed and what fills wrote while a document was being opened. */
interface SinceOpen {
  keys: Set<FieldKey>;
  filled: boolean;
}

const newSinceOpen = (): SinceOpen => ({ keys: new Set(), filled: false });

const listReadFor = (project: string): ListRead => (project === "" ? { state: "idle" } : { state: "loading" });

export function useInbox() {
  const projectId = useProjectId();
  const { setProject, openScreen, statusChanged } = useFrameActions();
  const active = useIsCurrentPane();

  const [items, setItems] = useState<IntakeItem[]>([]);
  const [listRead, setListRead] = useState<ListRead>(() => listReadFor(projectId));
  const [listing, setListing] = useState(false);
  const [saving, setSaving] = useState(false);
  const [practiceSha, setPracticeSha] = useState<string | null>(null);
  const [status, setStatus] = useState("");
  const [runLine, duringRun] = useRunLine();
  const [error, setError] = useState("");
  const [note, setNote] = useState(blankNoteTemplate);
  const [vaultFolder, setVaultFolder] = useState("");
  const [work, setWork] = useState<WorkState>(EMPTY_WORK);
  const [nextAction, setNextAction] = useState<NextAction | null>(null);
  const [dropHighlight, setDropHighlight] = useState(false);
  // Raised by each write of the document-read cache: the file table reads it again then (and
  // with each listing), not at every render.
  const [docCacheWrites, setDocCacheWrites] = useState(0);
  // The platform and the custom folder are read once, when the screen is made.
  const [platform] = useState(currentPlatformTexts);
  const [customFolder] = useState(() => readSettings().vaultRoot);
  const offered = ocrOffered(platform);

  const projectRef = useRef(projectId);
  const noteRef = useRef(note);
  const noteEdited = useRef(false);
  const workRef = useRef(work);
  const itemsRef = useRef<readonly IntakeItem[]>(items);
  const vaultFolderRef = useRef(vaultFolder);
  const noteLoad = useRef(0);
  const docOpen = useRef(0);
  const sinceOpen = useRef<SinceOpen>(newSinceOpen());
  const listRun = useRef(0);
  const nextRun = useRef(0);
  const workPanelRef = useRef<HTMLElement>(null);

  // The refs follow each commit before anything else can run, so an answer that arrives after a
  // project change sees the new project.
  useLayoutEffect(() => {
    projectRef.current = projectId;
    noteRef.current = note;
    workRef.current = work;
    itemsRef.current = items;
    vaultFolderRef.current = vaultFolder;
  });
  useLayoutEffect(() => {
    noteEdited.current = false;
  }, [projectId]);

  const { scrollMark, scrollToWork } = useWorkScroll(workPanelRef);

  const onFilled = (written: FieldMarks) => {
    sinceOpen.current.filled = true;
    for (const key of FIELD_KEYS) if (written[key]) sinceOpen.current.keys.add(key);
  };
  const capture = useCapture({ projectRef, workRef, itemsRef, setWork, scrollMark, scrollToWork, offered, onFilled });

  // A project change starts the screen over: nothing typed for one project goes into another.
  const [shownProject, setShownProject] = useState(projectId);
  if (shownProject !== projectId) {
    setShownProject(projectId);
    setNote(blankNoteTemplate);
    setWork(EMPTY_WORK);
    setListRead(listReadFor(projectId));
    setNextAction(null);
    setVaultFolder("");
    capture.forgetProject();
  }
  // The project's vault folder comes from the frame's status snapshot (read when the project
  // changes), once it holds one for this project; a later failed read keeps what was known.
  const snapshot = useStatusSnapshot();
  const snapshotFolder = snapshot.projectId === projectId && typeof snapshot.status?.vaultRoot === "string" ? snapshot.status.vaultRoot : "";
  if (snapshotFolder !== "" && snapshotFolder !== vaultFolder) setVaultFolder(snapshotFolder);

  const isCurrentProject = (project: string) => project === projectRef.current;

  // ---- background reads ------------------------------------------------------------------------

  const loadNextAction = async (project: string) => {
    const run = ++nextRun.current;
    try {
      // A hint the user did not ask for.
      const response = await findPlan(project, BACKGROUND);
      if (run !== nextRun.current || !isCurrentProject(project) || !response.ok) return;
      const plan = readFindPlan(response.data);
      const real = plan.subjects.filter(isSearchableSubject);
      const last = real.at(-1);
      setNextAction(last === undefined ? null : (last.nextAction ?? plan.nextAction));
    } catch {
      // The next step is a hint; without it the screen works as before.
    }
  };

  /**
   * Lists the intake into the file table. A `background` listing (nobody asked for it) holds the
   * screen busy only once it runs, not while it waits for other runs; `kind` is the kind of a
   * listing the user asked for.
   */
  const refreshList = async (background = false, kind?: RunOptions) => {
    const project = projectRef.current;
    const run = ++listRun.current;
    if (project === "") {
      // A listing still out for the project left is dropped, and no longer holds the screen busy.
      setItems([]);
      setListRead({ state: "idle" });
      setListing(false);
      return;
    }
    const current = () => run === listRun.current && isCurrentProject(project);
    if (!background) setListing(true);
    setListRead({ state: "loading" });
    setError("");
    // A failed listing says so in the file table too: no files are known, not "no files".
    const failed = (message: string) => {
      setError(message);
      setListRead({ state: "failed", message });
    };
    try {
      const running = (turn: RunTurn) => {
        if (turn === "running" && current()) setListing(true);
      };
      const response = await intakeList(project, background ? { background: true, onTurn: running } : kind);
      if (!current()) return;
      if (!response.ok) {
        failed(engineMessageOr(response, "inbox.couldNotList"));
        setItems([]);
        return;
      }
      const listed = readIntakeList(response.data).items;
      setItems(listed);
      setListRead({ state: "listed" });
      setStatus(listed.length === 0 ? text("inbox.inboxEmpty") : text("inbox.itemCount", { count: listed.length }));
    } catch (err) {
      if (current()) failed(failureText(err));
    } finally {
      if (run === listRun.current) setListing(false);
    }
  };

  /** The saved note, reloaded into the note box unless the user edits it; answers the note text. */
  const reloadNote = async (project: string): Promise<string> => {
    if (noteEdited.current) return noteRef.current;
    const saved = await loadLatestNote(project);
    if (!isCurrentProject(project) || noteEdited.current || saved === null) return noteRef.current;
    setNote(saved.text);
    noteRef.current = saved.text;
    return saved.text;
  };

  /**
   * The saved note into the note box (unless the user edits it), then the next step; dropped when
   * a newer load started or the project changed. `announce` says so on the status line.
   */
  const reloadSavedNote = async (project: string, load: number, announce: boolean) => {
    const saved = await loadLatestNote(project, BACKGROUND);
    if (load !== noteLoad.current || !isCurrentProject(project)) return;
    if (saved !== null && !noteEdited.current) {
      setNote(saved.text);
      if (announce) setStatus((shown) => (shown.includes("item") ? shown + text("inbox.reloadedSuffix") : text("inbox.reloaded")));
    }
    await loadNextAction(project);
  };

  const onProjectChanged = useEffectEvent((project: string) => {
    // Reads still out for the project left are dropped.
    docOpen.current++;
    nextRun.current++;
    const listTimer = setTimeout(() => void refreshList(true), LIST_DELAY_MS);
    if (project === "") return () => clearTimeout(listTimer);
    const load = ++noteLoad.current;
    const noteTimer = setTimeout(() => void reloadSavedNote(project, load, true), NOTE_RELOAD_DELAY_MS);
    return () => {
      clearTimeout(listTimer);
      clearTimeout(noteTimer);
    };
  });
  useEffect(() => onProjectChanged(projectId), [projectId]);

  const onShown = useEffectEvent((project: string) => {
    capture.loadAssistive(project);
    if (project === "" || noteEdited.current) return;
    void reloadSavedNote(project, ++noteLoad.current, false);
  });
  useEffect(() => {
    if (active) onShown(projectId);
  }, [active, projectId]);

  // ---- documents -------------------------------------------------------------------------------

  const openDocument = async (item: IntakeItem) => {
    const open = ++docOpen.current;
    const project = projectRef.current;
    const current = () => open === docOpen.current && isCurrentProject(project);
    const since = newSinceOpen();
    sinceOpen.current = since;
    // What is shown belongs to the document shown before, and this read replaces it: a fill made
    // while the read runs may write over it as well.
    setWork((w) => ({ ...w, selection: item.sha256, inline: "", fillHint: "", marks: marksOfShown(w.fields) }));
    scrollToWork();
    const cached = readDocCache(item.sha256);
    let fields: WorkFields = cached?.fields ?? EMPTY_FIELDS;
    const read = cached?.read ?? null;
    let hint = "";
    if (isTextLike(item) && project !== "") {
      try {
        const response = await duringRun(text("inbox.readingFile", { filename: item.filename }), (run) => intakeReadSha(project, item.sha256, run));
        if (!current()) return;
        const body = response.ok ? documentText(response.data) : null;
        if (body !== null) {
          const merged = mergeNoteFields(fields, parseNote(body));
          if (noteFieldsReady(merged) && (isBlank(cached?.fields.name) || changed(fields, merged, ["name", "town", "year"]))) {
            hint = text("inbox.filledFromFile");
          }
          fields = merged;
        }
      } catch {
        // The file's own text is a help; the note and typing still fill the fields.
      }
    }
    if (!current()) return;
    const noteText = project === "" ? noteRef.current : await reloadNote(project);
    if (!current()) return;
    const parsed = parseNote(noteText);
    if (noteFieldsReady(parsed) || !isBlank(parsed.name)) {
      const merged = mergeNoteFields(fields, parsed);
      if (hint === "" && changed(fields, merged, ["name", "town", "year", "parents"])) hint = text("inbox.filledFromNote");
      fields = merged;
    }
    // The document's fields go where the user has not typed and no fill has written since the
    // open started; those stay as they are.
    setWork((w) => {
      const shown = { ...w.fields };
      const marks = { ...w.marks };
      for (const key of FIELD_KEYS) {
        if (since.keys.has(key)) continue;
        shown[key] = fields[key];
        marks[key] = false;
      }
      const ownHint = !since.filled && !since.keys.has("name") && !since.keys.has("town") && !since.keys.has("year");
      return { ...w, fields: shown, marks, read, fillHint: ownHint ? hint : w.fillHint };
    });
  };

  const fillFromNote = async () => {
    const project = projectRef.current;
    const noteText = project === "" ? noteRef.current : await reloadNote(project);
    if (!isCurrentProject(project)) return;
    const parsed = parseNote(noteText);
    if (isBlank(parsed.name) && isBlank(parsed.town) && isBlank(parsed.year)) {
      setWork((w) => ({ ...w, inline: text("inbox.noSavedNote") }));
      return;
    }
    // What the note fills counts as written by the user for a document still being opened.
    const before = workRef.current.fields;
    const filled = mergeNoteFields(before, parsed);
    for (const key of FIELD_KEYS) if (changed(before, filled, [key])) sinceOpen.current.keys.add(key);
    setWork((w) => ({ ...w, fields: mergeNoteFields(w.fields, parsed), inline: "", fillHint: text("inbox.filledFromNote") }));
  };

  const runPractice = async (item: IntakeItem) => {
    const project = projectRef.current;
    if (project === "") {
      setError(text("inbox.selectProjectFirst"));
      return;
    }
    const open = ++docOpen.current;
    const current = () => open === docOpen.current && isCurrentProject(project);
    const sha = item.sha256;
    const newlySelected = workRef.current.selection !== sha;
    const mark = scrollMark();
    setPracticeSha(sha);
    setError("");
    setStatus(text("inbox.practiceStarted"));
    if (newlySelected) {
      const cached = readDocCache(sha);
      const parsed = parseNote(noteRef.current);
      const fromNote = !isBlank(parsed.name);
      setWork((w) => ({
        ...w,
        selection: sha,
        inline: "",
        read: cached?.read ?? null,
        marks: NO_MARKS,
        fields: cached ? mergeNoteFields(cached.fields, parsed) : fromNote ? parsed : EMPTY_FIELDS,
        fillHint: !cached && fromNote ? text("inbox.filledFromNote") : "",
      }));
    } else {
      setWork((w) => ({ ...w, inline: "" }));
    }
    scrollToWork();
    try {
      let folder = vaultFolderRef.current;
      if (folder === "") {
        try {
          const answer = await getProjectStatus(project, customFolderOrNull());
          if (current() && typeof answer?.vaultRoot === "string" && answer.vaultRoot !== "") {
            folder = answer.vaultRoot;
            setVaultFolder(folder);
          }
        } catch {
          // Without the folder the document goes by its id.
        }
        if (!current()) return;
      }
      const stages = "extract,structure";
      // The status already says what runs; while the run waits, it says that instead.
      const response = await duringRun(text("inbox.practiceStarted"), (run) =>
        pipelineRun(project, folder !== "" ? { images: [vaultPathOf(folder, project, item)], stages } : { shas: [sha], stages }, run),
      );
      if (!current()) return;
      if (!response.ok) {
        const shown = engineErrorText(response.error);
        const message = TOO_OLD_FOR_SHA.test(shown) ? text("inbox.kitTooOld") : shown;
        setWork((w) => ({ ...w, inline: message }));
        setError(message);
        setStatus("");
        return;
      }
      const reads = readPipelineReads(response.data);
      const read = reads.find((r) => r.sourceSha256 === sha) ?? reads[0] ?? defaultRead(sha);
      const suggested = fieldsFromRead(read);
      const parsed = parseNote(noteRef.current);
      const now = workRef.current;
      const first: WorkFields = { ...suggested, parents: readDocCache(sha)?.fields.parents ?? "" };
      const fields = mergeNoteFields(mergeNoteFields(first, now.fields), parsed);
      const fromNote = isBlank(suggested.name) && fields.name !== "" && fields.name === trimText(parsed.name);
      setWork((w) => ({ ...w, read, fields, fillHint: fromNote ? text("inbox.filledFromNoteScan") : w.fillHint }));
      writeDocCache(sha, { read, fields });
      setDocCacheWrites((n) => n + 1);
      setStatus(
        read.ocrWeak
          ? text(noteFieldsReady(fields) ? "inbox.practiceWeakReady" : "inbox.practiceWeakNotReady")
          : text("inbox.practiceHintsPulled"),
      );
      scrollToWork(mark);
    } catch (err) {
      if (!current()) return;
      const message = failureText(err);
      setWork((w) => ({ ...w, inline: message }));
      setError(message);
      setStatus("");
    } finally {
      setPracticeSha((running) => (running === sha ? null : running));
    }
  };

  const reveal = async () => {
    const project = projectRef.current;
    const selected = itemsRef.current.find((i) => i.sha256 === workRef.current.selection);
    if (vaultFolderRef.current === "" || project === "" || !selected) {
      setWork((w) => ({ ...w, inline: text("inbox.vaultNotReady") }));
      return;
    }
    try {
      await revealPath(vaultPathOf(vaultFolderRef.current, project, selected));
      if (isCurrentProject(project)) setStatus(text("inbox.revealed"));
    } catch (err) {
      if (isCurrentProject(project)) setWork((w) => ({ ...w, inline: failureText(err) }));
    }
  };

  const closeWork = () =>
    setWork((w) => ({ ...w, selection: null, read: null, inline: "", fillHint: "", needsCheck: false, checked: false, parserNotes: [] }));

  // ---- adding files ----------------------------------------------------------------------------

  const addFiles = async (paths: readonly string[]) => {
    const project = projectRef.current;
    if (project === "") {
      setError(text("inbox.selectProjectOnHome"));
      return;
    }
    const kept = paths.filter((path) => !isBlank(path) && !path.includes(".."));
    if (kept.length === 0) {
      setStatus(text("inbox.noFilesSelected"));
      return;
    }
    setListing(true);
    setError("");
    setStatus("");
    try {
      const { response, added, leftOut } = await addLeavingOut(kept, (list) =>
        duringRun(text("inbox.addingFiles"), (run) => intakeAdd(project, list, run)),
      );
      if (!isCurrentProject(project)) return;
      const leftOutLine = leftOut.length === 0 ? "" : text("inbox.leftOut", { count: leftOut.length, items: leftOut.join(", ") });
      if (response === null) {
        setStatus(text("inbox.noFilesSelected"));
        setError(leftOutLine);
        return;
      }
      if (!response.ok) {
        setError(engineMessageOr(response, "inbox.couldNotAdd"));
        return;
      }
      setStatus(text("inbox.filesSaved", { count: added.length }));
      await refreshList();
      if (leftOutLine !== "" && isCurrentProject(project)) setError((shown) => (shown === "" ? leftOutLine : `${shown}\n${leftOutLine}`));
      const again = await intakeList(project);
      if (!isCurrentProject(project)) return;
      const newest = again.ok ? readIntakeList(again.data).items.at(-1) : undefined;
      if (newest) void openDocument(newest);
      void loadNextAction(project);
    } catch (err) {
      if (isCurrentProject(project)) setError(failureText(err));
    } finally {
      setListing(false);
    }
  };

  const pickAndAdd = async () => {
    let paths: string[];
    try {
      paths = await pickFiles({ title: text("inbox.addFilesPickerTitle") });
    } catch (err) {
      setError(failureText(err));
      return;
    }
    await addFiles(paths);
  };

  // Files dragged onto the window: an image let go over the screenshot box is read there; every
  // other drop is added to the intake.
  const overOcrBox = (x: number, y: number) => {
    const box = capture.refs.ocrBoxRef.current;
    if (!offered || !box) return false;
    const r = box.getBoundingClientRect();
    return r.width > 0 && r.height > 0 && x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
  };
  const onWindowDragOver = useEffectEvent((x: number, y: number) => {
    if (!active) return;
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
    if (!active) return;
    const image = overOcrBox(x, y) ? firstImagePath(paths) : null;
    if (image !== null) void capture.readScreenshot({ imagePath: image });
    else void addFiles(paths);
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

  const importGedcom = async () => {
    const project = projectRef.current;
    if (project === "") {
      setError(text("inbox.selectProjectFirst"));
      return;
    }
    setListing(true);
    setError("");
    setStatus("");
    try {
      const paths = await pickFiles({
        title: text("inbox.gedcomPickerTitle"),
        filters: [{ name: text("inbox.gedcomFilter"), extensions: ["ged"] }],
      }).catch(() => [] as string[]);
      if (!isCurrentProject(project)) return;
      const ged = paths.find((path) => /\.ged$/i.test(path));
      if (ged === undefined) {
        setError(text("inbox.pickGed"));
        return;
      }
      const response = await duringRun(text("inbox.importing"), (run) => truthImport(project, ged, run));
      if (!isCurrentProject(project)) return;
      if (response.ok) setStatus(text("inbox.gedcomImported"));
      else setError(gedcomImportError(response.error));
    } catch (err) {
      if (isCurrentProject(project)) setError(failureText(err));
    } finally {
      setListing(false);
    }
  };

  // ---- saving ----------------------------------------------------------------------------------

  const openFind = (project: string) => {
    requestAutoFind();
    openScreen("research", project);
  };

  const saveNoteText = async (thenFind: boolean) => {
    const project = projectRef.current;
    if (project === "") {
      setError(text("inbox.selectProjectFirst"));
      return;
    }
    setSaving(true);
    setError("");
    setWork((w) => ({ ...w, inline: "" }));
    try {
      const note = noteRef.current;
      const result = await duringRun(text("inbox.savingNote"), (run) => saveNote(project, note, { run }));
      if (!isCurrentProject(project)) return;
      if (!result.ok) {
        setWork((w) => ({ ...w, inline: result.error }));
        return;
      }
      noteEdited.current = false;
      setStatus(text("inbox.savedNote"));
      void refreshList();
      void loadNextAction(project);
      if (thenFind) openFind(project);
    } finally {
      setSaving(false);
    }
  };

  const failInline = (key: string) => {
    setWork((w) => ({ ...w, inline: text(key) }));
    return false;
  };

  /** Saves the working fields as the project's note; answers whether it was saved. */
  const saveFields = async (thenFind: boolean): Promise<boolean> => {
    const project = projectRef.current;
    const w = workRef.current;
    const fields = w.fields;
    if (project === "") return failInline("inbox.selectProjectFirst");
    if (isBlank(fields.name)) return failInline("inbox.enterName");
    if (isBlank(fields.town) && isBlank(fields.year)) return failInline("inbox.addTownOrYear");
    if (thenFind && w.needsCheck && !w.checked) return failInline("inbox.tickBeforeFind");
    setSaving(true);
    setError("");
    setWork((x) => ({ ...x, inline: "" }));
    try {
      const composed = composeNote(fields);
      const result = await duringRun(text("inbox.savingNote"), (run) => saveNote(project, composed, { run }));
      if (!isCurrentProject(project)) return false;
      if (!result.ok) {
        setWork((x) => ({ ...x, inline: result.error }));
        return false;
      }
      const box = noteRef.current;
      if (!noteEdited.current || isBlank(box) || box === blankNoteTemplate || !noteTextReady(box)) {
        setNote(composed);
        noteRef.current = composed;
        noteEdited.current = false;
      }
      if (w.selection !== null && w.selection !== PASTE_KEY) {
        writeDocCache(w.selection, { read: w.read ?? defaultRead(w.selection), fields });
        setDocCacheWrites((n) => n + 1);
      }
      if (!isBlank(fields.parents)) setWork((x) => ({ ...x, parentsBack: trimText(fields.parents) }));
      setStatus(text("inbox.savedFields"));
      void refreshList();
      void loadNextAction(project);
      if (thenFind) openFind(project);
      return true;
    } finally {
      setSaving(false);
    }
  };

  const addPerson = async (force: boolean) => {
    const project = projectRef.current;
    const w = workRef.current;
    if (project === "" || isBlank(w.fields.name)) {
      failInline("inbox.enterNameForApprove");
      return;
    }
    if (w.needsCheck && !w.checked) {
      failInline("inbox.tickBeforeAdd");
      return;
    }
    setWork((x) => ({ ...x, inline: "", duplicate: null }));
    if (!(await saveFields(false))) return;
    const { name, town, year, parents, notes } = w.fields;
    setSaving(true);
    try {
      const parts = [isBlank(parents) ? "" : text("inbox.personNotesParents", { parents: trimText(parents) }), trimText(notes)];
      const response = await duringRun(text("inbox.sendingToApprove", { name: trimText(name) }), (run) =>
        truthProposePerson(
          project,
          {
            name,
            place: town,
            birthYear: year,
            notes: parts.filter((part) => part !== "").join("; "),
            force,
          },
          run,
        ),
      );
      if (!isCurrentProject(project)) return;
      if (!response.ok) {
        const shown = engineErrorText(response.error);
        const duplicate = parseAlreadyMessage(shown);
        setWork((x) => (duplicate ? { ...x, duplicate } : { ...x, inline: shown }));
        return;
      }
      rememberSubject(project, { name: trimText(name), year: trimText(year), place: trimText(town), status: "pending_approve" });
      setStatus(text("inbox.waitingInApprove", { name: trimText(name) }));
      statusChanged();
      openScreen("approve", project);
    } catch (err) {
      if (isCurrentProject(project)) setWork((x) => ({ ...x, inline: failureText(err) }));
    } finally {
      setSaving(false);
    }
  };

  const searchBack = async () => {
    const project = projectRef.current;
    const w = workRef.current;
    if (project === "") {
      failInline("inbox.selectProjectFirst");
      return;
    }
    const back = w.parentsBack;
    const before = trimText(back.split(/[&,]/)[0] ?? "");
    const person = before === "" ? back : before;
    const name = trimText(w.fields.name);
    const composed = composeNote({
      name: person,
      town: w.fields.town,
      year: "",
      notes: text("inbox.relatedTo", { name: name === "" ? text("inbox.previousPerson") : name, text: back }),
    });
    setSaving(true);
    setWork((x) => ({ ...x, inline: "" }));
    try {
      const result = await duringRun(text("inbox.savingNote"), (run) => saveNote(project, composed, { run }));
      if (!isCurrentProject(project)) return;
      if (!result.ok) {
        setWork((x) => ({ ...x, inline: result.error }));
        return;
      }
      setNote(composed);
      openFind(project);
    } finally {
      setSaving(false);
    }
  };

  // ---- editing ---------------------------------------------------------------------------------

  const editNote = (value: string) => {
    noteEdited.current = true;
    setNote(value);
  };

  const editField = (key: FieldKey, raw: string) => {
    const value = key === "year" ? raw.replace(/\D/g, "").slice(0, 4) : raw;
    sinceOpen.current.keys.add(key);
    setWork((w) => ({
      ...w,
      fields: { ...w.fields, [key]: value },
      marks: unmark(w.marks, key),
      ...(key === "name" || key === "town" || key === "year" ? { fillHint: "", duplicate: null } : {}),
    }));
  };

  // eslint-disable-next-line react-hooks/exhaustive-deps -- the cache is read again after each write and each listing
  const cached = useMemo(() => cachedDocuments(), [docCacheWrites, items]);
  const stable = useStableHandlers({ openDocument: (item: IntakeItem) => void openDocument(item) });

  const view = inboxView({
    projectId,
    items,
    listRead,
    listing,
    saving,
    practiceSha,
    vaultFolder,
    customFolder,
    note,
    work,
    nextAction,
    subject: recallSubject(projectId),
    assistive: capture.state.assistive,
    paste: capture.state.paste,
    ocr: capture.state.ocr,
    dropHighlight,
    cached,
    platform,
  });

  return {
    view,
    projectId,
    note,
    status: runLine ?? status,
    error,
    paste: capture.state.paste,
    saving,
    listing,
    ocrBusy: capture.state.ocr.busy,
    refs: { workPanelRef, ...capture.refs },
    chooseProject: setProject,
    actions: {
      ...capture.actions,
      openFindFromNext: () => openFind(projectRef.current),
      editNote,
      practiceExample: () => editNote(practiceExampleNote),
      saveNote: () => void saveNoteText(false),
      saveNoteAndFind: () => void saveNoteText(true),
      importGedcom: () => void importGedcom(),
      addFiles: () => void pickAndAdd(),
      refreshList: () => void duringRun(text("inbox.listingFiles"), (run) => refreshList(false, run)),
      openDocument: stable.openDocument,
      editField,
      setChecked: (checked: boolean) => setWork((w) => ({ ...w, checked })),
      fillFromNote: () => void fillFromNote(),
      reveal: () => void reveal(),
      // Offered for images only.
      runPractice: () => {
        const selected = itemsRef.current.find((i) => i.sha256 === workRef.current.selection);
        if (selected && isImageLike(selected)) void runPractice(selected);
      },
      saveAndFind: () => void saveFields(true),
      saveOnly: () => void saveFields(false),
      addPerson: () => void addPerson(false),
      addAnyway: () => void addPerson(true),
      dismissDuplicate: () => setWork((w) => ({ ...w, duplicate: null })),
      openApprove: () => openScreen("approve", projectRef.current),
      searchBack: () => void searchBack(),
      closeWork,
    },
  };
}

export type InboxHook = ReturnType<typeof useInbox>;
