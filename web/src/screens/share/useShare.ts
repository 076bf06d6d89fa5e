// State, engine calls and late-answer guards of the Share screen.
//
// Everything that belongs to one project (the invite and login lists, the built folder, the site
// address, the lines, the Cloudflare state) is one value, put back to its start when the frame's
// project changes; the preview of the previous project is stopped then. Actions capture the
// project change counter when they start and change nothing once it moved on. The two
// background reads (login status, Cloudflare check) follow the site name after a short pause,
// never run twice at once for the same input, and a login status that answers for an earlier
// site name or project is dropped.
import { useEffect, useEffectEvent, useRef, useState } from "react";
import { engineErrorText, withMissingTreeHint } from "../../bridge/engineTexts";
import {
  readAccessPlan,
  readAccessStatus,
  readCfCheck,
  readDeployResult,
  readResultPath,
  shareAccessPlan,
  shareAccessStatus,
  shareBuild,
  shareCfCheck,
  shareDeploy,
  type CfCheck,
} from "../../engine";
import { BACKGROUND, failureText, issueConfirmToken, openHttpsUrl, previewAndOpen, previewStop } from "../../bridge/shellClient";
import { confirmThen } from "../../frame/confirm";
import { useFrameActions, useProjectId } from "../../frame/frameContext";
import { trimText } from "../../lib/text";
import { saveSelectedProject } from "../../engine/pageSettings";
import { text } from "../../texts";
import { useRunLine } from "../../workflow/runLine";
import {
  addInvite,
  applyQuestion,
  checkedStatus,
  cloudflareHint,
  invitesFrom,
  publishedStatus,
  publishErrorText,
  publishQuestion,
  setupStatus,
  shareControls,
  siteNameProblem,
  type ShareAction,
  type ShareMode,
  type ShareOrigin,
} from "./model";

/** The pause after the last change of the site name before the setup is read again. */
export const SETUP_DELAY_MS = 600;

export interface SiteAddress {
  url: string;
  live: boolean;
}

interface ProjectState {
  emailInput: string;
  /** Lower-case addresses, local until applied. */
  invites: string[];
  /** The invite list no longer matches the engine's login list. */
  edited: boolean;
  /** The login list as the engine last answered it. */
  loginEmails: string[];
  builtFolder: string | null;
  address: SiteAddress | null;
  planPreview: string | null;
  status: string;
  error: string;
  cloudflare: CfCheck | null;
  gated: boolean;
  reason: string | null;
}

const FRESH: ProjectState = {
  emailInput: "",
  invites: [],
  edited: false,
  loginEmails: [],
  builtFolder: null,
  address: null,
  planPreview: null,
  status: "",
  error: "",
  cloudflare: null,
  gated: false,
  reason: null,
};

const siteNameFor = (projectId: string) => (projectId === "" ? "" : `ovix-${projectId}`);
const statusKey = (projectId: string, pagesProject: string) => `${projectId}\n${pagesProject}`;

function stopQuietly(folder: string): void {
  // The project it served is no longer on screen: nothing is left to tell.
  previewStop(folder).catch(() => {});
}

export function useShare() {
  const projectId = useProjectId();
  const { setProject } = useFrameActions();
  const [projectField, setProjectField] = useState(projectId);
  const [mode, setMode] = useState<ShareMode>("family");
  const [siteName, setSiteName] = useState(() => siteNameFor(projectId));
  const [state, setState] = useState<ProjectState>(FRESH);
  const [action, setAction] = useState<ShareAction | null>(null);
  // The button that started the running action: it shows the spinner, the Cloudflare check included.
  const [origin, setOrigin] = useState<ShareOrigin | null>(null);
  const [seenProject, setSeenProject] = useState(projectId);
  const [runLine, duringRun] = useRunLine();

  // A project change from the frame: the field and the site name follow it; the state of the
  // project seen before goes (the first project seen keeps what was typed).
  if (seenProject !== projectId) {
    setSeenProject(projectId);
    setProjectField(projectId);
    setSiteName(siteNameFor(projectId));
    setState(seenProject === "" ? (s) => ({ ...s, edited: false }) : FRESH);
  }

  const patch = (change: Partial<ProjectState>) => setState((s) => ({ ...s, ...change }));

  // What the background reads and late answers compare with: the last drawn values.
  const latest = useRef({ projectId, siteName, builtFolder: state.builtFolder });
  useEffect(() => {
    latest.current = { projectId, siteName, builtFolder: state.builtFolder };
  });

  // Counts project changes. Leaving a project stops its preview (the cleanup runs before the
  // effect above takes the new values, so it still sees the folder built for the old project).
  // Only leaving counts, so an action taken before the screen's first effects ran is not stale.
  const projectChanges = useRef(0);
  useEffect(
    () => () => {
      projectChanges.current += 1;
      const folder = latest.current.builtFolder;
      if (folder !== null) stopQuietly(folder);
    },
    [projectId],
  );

  // The login status of the current site name and project.
  const statusRead = useRef<{ key: string; seq: number } | null>(null);
  const statusSeq = useRef(0);
  /** `background`: a read the user did not ask for. */
  const readLoginStatus = (again: boolean, background = false) => {
    const { projectId: project, siteName: name } = latest.current;
    const pagesProject = trimText(name);
    if (project === "" || pagesProject === "" || siteNameProblem(pagesProject) !== null) return;
    const key = statusKey(project, pagesProject);
    // One read per input at a time; `again` (after an apply) makes any earlier answer stale.
    if (!again && statusRead.current?.key === key) return;
    const seq = ++statusSeq.current;
    statusRead.current = { key, seq };
    const stillCurrent = () =>
      statusSeq.current === seq && statusKey(latest.current.projectId, trimText(latest.current.siteName)) === key;
    shareAccessStatus(pagesProject, project, background ? BACKGROUND : undefined)
      .then(
        (response) => {
          if (!response.ok || !stillCurrent()) return;
          const answer = readAccessStatus(response.data);
          const engineList = answer.localEmails.length > 0 ? answer.localEmails : answer.emails;
          setState((s) => ({
            ...s,
            loginEmails: answer.emails,
            gated: answer.gated,
            reason: answer.reason,
            invites: !s.edited && engineList.length > 0 ? invitesFrom(engineList) : s.invites,
          }));
        },
        () => {},
      )
      .finally(() => {
        if (statusRead.current?.seq === seq) statusRead.current = null;
      });
  };

  // The background Cloudflare check; the account is the same for every project.
  const cloudflareRunning = useRef(false);
  const checkCloudflare = (background = false) => {
    if (cloudflareRunning.current) return;
    cloudflareRunning.current = true;
    shareCfCheck(background ? BACKGROUND : undefined)
      .then(
        (response) => patch({ cloudflare: response.ok ? readCfCheck(response.data) : null }),
        () => patch({ cloudflare: null }),
      )
      .finally(() => {
        cloudflareRunning.current = false;
      });
  };

  // On opening and whenever the site or the project changes: nobody asked for these reads.
  const refreshSetup = useEffectEvent(() => {
    readLoginStatus(false, true);
    checkCloudflare(true);
  });
  useEffect(() => {
    const timer = window.setTimeout(refreshSetup, SETUP_DELAY_MS);
    return () => window.clearTimeout(timer);
  }, [siteName, projectId, state.edited]);

  /** Runs one action: busy from the start to the end; `stale` turns true once the project changed. */
  const run = async (first: ShareAction, from: ShareOrigin, body: (stale: () => boolean) => Promise<void>) => {
    const started = projectChanges.current;
    const stale = () => projectChanges.current !== started;
    setAction(first);
    setOrigin(from);
    try {
      await body(stale);
    } catch (err) {
      if (!stale()) patch({ error: failureText(err) });
    } finally {
      setAction(null);
      setOrigin(null);
    }
  };

  /** The Cloudflare check before a publish or an apply: true when the action may go on. */
  const cloudflareAllows = async (stale: () => boolean) => {
    patch({ error: "", status: "" });
    let check: CfCheck | null;
    try {
      const response = await duringRun(text("share.checkingCloudflare"), (run) => shareCfCheck(run));
      check = response.ok ? readCfCheck(response.data) : null;
    } catch {
      check = null;
    }
    if (stale()) return false;
    if (check === null) patch({ cloudflare: null, error: text("share.cfFailed") });
    else if (!check.ok) patch({ cloudflare: check, error: cloudflareHint(check.hint) });
    else patch({ cloudflare: check });
    return check?.ok === true;
  };

  const previewRunning = useRef(false);
  const buildAndOpen = async () => {
    if (previewRunning.current) return;
    if (projectId === "") return patch({ error: text("share.noProjectHome") });
    const project = projectId;
    const buildMode = mode;
    previewRunning.current = true;
    try {
      await run("preview", "preview", async (stale) => {
        patch({ error: "", status: "" });
        const response = await duringRun(text("share.buildingSite"), (run) => shareBuild(project, buildMode, run));
        if (stale()) return;
        if (!response.ok) return patch({ error: withMissingTreeHint(engineErrorText(response.error)), builtFolder: null });
        const folder = readResultPath(response.data);
        if (folder === null) return patch({ error: text("share.buildNoFolder") });
        patch({ builtFolder: folder });
        const address = await previewAndOpen(folder);
        if (stale()) return stopQuietly(folder);
        patch({ status: text("share.previewOpened", { address }) });
      });
    } finally {
      previewRunning.current = false;
    }
  };

  const stopPreview = async () => {
    const folder = state.builtFolder;
    if (folder === null) return;
    await run("stop", "stop", async (stale) => {
      patch({ error: "" });
      await previewStop(folder);
      if (!stale()) patch({ status: text("share.previewStopped") });
    });
  };

  /** The trimmed site name when it may be sent (empty included), else null with the refusal shown. */
  const sendableSiteName = (): string | null => {
    const problem = siteNameProblem(siteName);
    if (problem !== null) {
      patch({ error: problem });
      return null;
    }
    return trimText(siteName);
  };

  const checkFirst = async () => {
    if (projectId === "") return patch({ error: text("share.noProject") });
    const pagesProject = sendableSiteName();
    if (pagesProject === null) return;
    const project = projectId;
    const checkMode = mode;
    await run("check", "check", async (stale) => {
      patch({ error: "", status: "" });
      const response = await duringRun(text("share.checkingSite"), (run) => shareDeploy(project, { dryRun: true, mode: checkMode, pagesProject }, run));
      if (stale()) return;
      if (!response.ok) {
        return patch({ error: publishErrorText(withMissingTreeHint(engineErrorText(response.error)), checkMode), address: null });
      }
      const { url } = readDeployResult(response.data);
      patch({ address: url === null ? null : { url, live: false }, status: checkedStatus(url) });
    });
  };

  const publish = async (ungated: boolean) => {
    if (projectId === "") return patch({ error: text("share.noProject") });
    const pagesProject = sendableSiteName();
    if (pagesProject === null) return;
    const project = projectId;
    const publishMode = mode;
    const question = publishQuestion(publishMode, ungated, pagesProject);
    await run("cf", ungated ? "ungated" : "publish", async (stale) => {
      if (!(await cloudflareAllows(stale))) return;
      await confirmThen(question, async () => {
        if (stale()) return;
        setAction("publish");
        patch({ error: "", status: "" });
        const confirmToken = await issueConfirmToken();
        const response = await duringRun(text("share.publishingSite"), (run) =>
          shareDeploy(project, { dryRun: false, mode: publishMode, pagesProject, allowUngated: ungated, confirmToken }, run),
        );
        if (stale()) return;
        if (!response.ok) return patch({ error: publishErrorText(engineErrorText(response.error), publishMode) });
        const { url } = readDeployResult(response.data);
        patch({ address: url === null ? null : { url, live: true }, status: publishedStatus(url, ungated) });
      });
    });
  };

  const sendInvites = async (apply: boolean) => {
    const pagesProject = sendableSiteName();
    if (pagesProject === null) return;
    if (pagesProject === "") return patch({ error: text("share.siteRequired") });
    if (state.invites.length === 0) return patch({ error: text("share.needInvite") });
    const project = projectId;
    const emails = [...state.invites];
    const planMode = mode;
    const send = async (stale: () => boolean) => {
      if (stale()) return;
      setAction(apply ? "apply" : "invite");
      patch({ error: "", status: "" });
      const confirmToken = apply ? await issueConfirmToken() : null;
      const response = await duringRun(text(apply ? "share.applyingLogin" : "share.previewingInvites"), (run) =>
        shareAccessPlan({ projectId: project, pagesProject, emails, apply, confirmToken }, run),
      );
      if (stale()) return;
      if (!response.ok) return patch({ error: publishErrorText(engineErrorText(response.error), planMode), planPreview: null });
      const plan = readAccessPlan(response.data);
      if (!apply) return patch({ planPreview: plan.jsonPreview, status: text("share.inviteReady", { count: emails.length }) });
      patch({
        planPreview: plan.jsonPreview,
        edited: false,
        loginEmails: [...emails],
        status: text("share.loginUpdated", { count: emails.length }),
      });
      readLoginStatus(true);
    };
    if (!apply) return run("invite", "invite", send);
    await run("cf", "apply", async (stale) => {
      if (!(await cloudflareAllows(stale))) return;
      await confirmThen(applyQuestion(emails), () => send(stale));
    });
  };

  const chooseProject = () => {
    const id = trimText(projectField);
    if (id === "") return;
    saveSelectedProject(id);
    setProject(id);
    if (trimText(siteName) === "") setSiteName(siteNameFor(id));
  };

  const addEmail = () => {
    const result = addInvite(state.emailInput, state.invites);
    if ("error" in result) patch({ error: result.error });
    else patch({ invites: result.invites, edited: true, emailInput: "", error: "" });
  };

  const removeEmail = (address: string) =>
    patch({
      invites: state.invites.filter((a) => a !== address),
      edited: true,
      status: text("share.removed", { address }),
    });

  const openSite = (url: string) => {
    openHttpsUrl(url).catch((err: unknown) => patch({ error: failureText(err) }));
  };

  const refreshLoginList = () => {
    const problem = siteNameProblem(siteName);
    if (problem !== null) return patch({ error: problem });
    readLoginStatus(false);
  };

  return {
    projectId,
    projectField,
    setProjectField,
    chooseProject,
    mode,
    setMode,
    siteName,
    setSiteName,
    ...state,
    status: runLine ?? state.status,
    setEmailInput: (emailInput: string) => patch({ emailInput }),
    action,
    origin,
    busy: action !== null,
    controls: shareControls({ projectId, action, builtFolder: state.builtFolder, siteName, invites: state.invites, edited: state.edited, mode }),
    setup: setupStatus({
      cloudflare: state.cloudflare,
      siteName,
      mode,
      gated: state.gated,
      reason: state.reason,
      loginEmails: state.loginEmails,
      invites: state.invites,
    }),
    buildAndOpen,
    stopPreview,
    checkFirst,
    publish,
    sendInvites,
    addEmail,
    removeEmail,
    openSite,
    refreshSetup: () => {
      readLoginStatus(false);
      checkCloudflare();
    },
    refreshLoginList,
  };
}

export type ShareState = ReturnType<typeof useShare>;
