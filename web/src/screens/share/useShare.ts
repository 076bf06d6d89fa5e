// State and engine calls of the Share screen. Every action is a run of the screen's actions
// (workflow/screenActions): its busy flag, its two lines, the questions before publishing and
// turning on login, and the check that an answer still belongs to the project shown. The setup's
// two reads are useShareSetup's.
//
// Everything that belongs to one project (the invite and login lists, the built folder, the site
// address) is one value, put back to its start when the frame's project changes; the preview of
// the previous project is stopped then (workflow/projectPreview).
import { useLayoutEffect, useState } from "react";
import { engineErrorText, withMissingTreeHint } from "../../bridge/engineTexts";
import { failureText, issueConfirmToken, openHttpsUrl, previewAndOpen, previewStop } from "../../bridge/shellClient";
import {
  readAccessPlan,
  readDeployResult,
  readResultPath,
  shareAccessPlan,
  shareBuild,
  shareDeploy,
  type AccessStatus,
} from "../../engine";
import { saveSelectedProject } from "../../engine/pageSettings";
import { useFrameActions, useProjectId } from "../../frame/frameContext";
import { trimText } from "../../lib/text";
import { text } from "../../texts";
import type { ReadOutcome } from "../../workflow/engineRead";
import { stopQuietly, useStopPreviewOnLeave } from "../../workflow/projectPreview";
import { useScreenActions, type ActionStep } from "../../workflow/screenActions";
import {
  addInvite,
  applyQuestion,
  checkedStatus,
  cloudflareHint,
  loginStatusPatch,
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
import { useShareSetup } from "./useShareSetup";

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
  gated: false,
  reason: null,
};

const siteNameFor = (projectId: string) => (projectId === "" ? "" : `ovix-${projectId}`);

export function useShare() {
  const projectId = useProjectId();
  const { setProject } = useFrameActions();
  const screen = useScreenActions(projectId);
  const [projectField, setProjectField] = useState(projectId);
  const [mode, setMode] = useState<ShareMode>("family");
  const [siteName, setSiteName] = useState(() => siteNameFor(projectId));
  const [state, setState] = useState<ProjectState>(FRESH);
  // The running action and the button that started it: the button shows the spinner, the
  // Cloudflare check before it included.
  const [running, setRunning] = useState<{ action: ShareAction; origin: ShareOrigin } | null>(null);
  const [seenProject, setSeenProject] = useState(projectId);

  // A project change from the frame: the field and the site name follow it; the state of the
  // project seen before goes (the first project seen keeps what was typed).
  if (seenProject !== projectId) {
    setSeenProject(projectId);
    setProjectField(projectId);
    setSiteName(siteNameFor(projectId));
    setState(seenProject === "" ? (s) => ({ ...s, edited: false }) : FRESH);
  }
  const { clearLines } = screen;
  useLayoutEffect(() => clearLines(), [projectId, clearLines]);
  useStopPreviewOnLeave(projectId, state.builtFolder);

  const patch = (change: Partial<ProjectState>) => setState((s) => ({ ...s, ...change }));

  // A login status read changes the login list and, while the invite list is not edited, fills it;
  // a refused or failed read changes nothing.
  const setup = useShareSetup(projectId, siteName, (outcome: ReadOutcome<AccessStatus>) => {
    if (outcome.kind === "read") setState((s) => ({ ...s, ...loginStatusPatch(outcome.data, s) }));
  });

  /** Runs one action, `origin` its button; `action` says what it does first. */
  const act = (action: ShareAction, origin: ShareOrigin, body: (step: ActionStep) => Promise<void>) =>
    screen.run(async (step) => {
      setRunning({ action, origin });
      try {
        await body(step);
      } finally {
        setRunning(null);
      }
    });

  /** The Cloudflare check before a publish or an apply: true when the action may go on. */
  const cloudflareAllows = async ({ isStale, during }: ActionStep) => {
    const outcome = await during(text("share.checkingCloudflare"), (run) => setup.recheckCloudflare(run));
    if (isStale()) return false;
    const check = outcome?.kind === "read" ? outcome.data : null;
    if (check === null) screen.setError(text("share.cfFailed"));
    else if (!check.ok) screen.setError(cloudflareHint(check.hint));
    return check?.ok === true;
  };

  const buildAndOpen = () => {
    if (projectId === "") return screen.setError(text("share.noProjectHome"));
    const buildMode = mode;
    void act("preview", "preview", async ({ project, isStale, during }) => {
      const response = await during(text("share.buildingSite"), (run) => shareBuild(project, buildMode, run));
      if (isStale()) return;
      if (!response.ok) {
        patch({ builtFolder: null });
        return screen.setError(withMissingTreeHint(engineErrorText(response.error)));
      }
      const folder = readResultPath(response.data);
      if (folder === null) return screen.setError(text("share.buildNoFolder"));
      patch({ builtFolder: folder });
      const address = await previewAndOpen(folder);
      if (isStale()) return stopQuietly(folder);
      screen.setStatus(text("share.previewOpened", { address }));
    });
  };

  const stopPreview = () => {
    const folder = state.builtFolder;
    if (folder === null) return;
    void act("stop", "stop", async ({ isStale }) => {
      await previewStop(folder);
      if (!isStale()) screen.setStatus(text("share.previewStopped"));
    });
  };

  /** The trimmed site name when it may be sent (empty included), else null with the refusal shown. */
  const sendableSiteName = (): string | null => {
    const problem = siteNameProblem(siteName);
    if (problem !== null) {
      screen.setError(problem);
      return null;
    }
    return trimText(siteName);
  };

  const checkFirst = () => {
    if (projectId === "") return screen.setError(text("share.noProject"));
    const pagesProject = sendableSiteName();
    if (pagesProject === null) return;
    const checkMode = mode;
    void act("check", "check", async ({ project, isStale, during }) => {
      const response = await during(text("share.checkingSite"), (run) => shareDeploy(project, { dryRun: true, mode: checkMode, pagesProject }, run));
      if (isStale()) return;
      if (!response.ok) {
        patch({ address: null });
        return screen.setError(publishErrorText(withMissingTreeHint(engineErrorText(response.error)), checkMode));
      }
      const { url } = readDeployResult(response.data);
      patch({ address: url === null ? null : { url, live: false } });
      screen.setStatus(checkedStatus(url));
    });
  };

  const publish = (ungated: boolean) => {
    if (projectId === "") return screen.setError(text("share.noProject"));
    const pagesProject = sendableSiteName();
    if (pagesProject === null) return;
    const publishMode = mode;
    const question = publishQuestion(publishMode, ungated, pagesProject);
    const origin = ungated ? "ungated" : "publish";
    void act("cf", origin, async (step) => {
      const { project, isStale, during, confirm } = step;
      if (!(await cloudflareAllows(step)) || !(await confirm(question))) return;
      setRunning({ action: "publish", origin });
      screen.clearLines();
      const confirmToken = await issueConfirmToken();
      if (isStale()) return;
      const response = await during(text("share.publishingSite"), (run) =>
        shareDeploy(project, { dryRun: false, mode: publishMode, pagesProject, allowUngated: ungated, confirmToken }, run),
      );
      if (isStale()) return;
      if (!response.ok) return screen.setError(publishErrorText(engineErrorText(response.error), publishMode));
      const { url } = readDeployResult(response.data);
      patch({ address: url === null ? null : { url, live: true } });
      screen.setStatus(publishedStatus(url, ungated));
    });
  };

  const sendInvites = (apply: boolean) => {
    const pagesProject = sendableSiteName();
    if (pagesProject === null) return;
    if (pagesProject === "") return screen.setError(text("share.siteRequired"));
    if (state.invites.length === 0) return screen.setError(text("share.needInvite"));
    const emails = [...state.invites];
    const planMode = mode;
    const origin = apply ? "apply" : "invite";
    void act(apply ? "cf" : "invite", origin, async (step) => {
      const { project, isStale, during, confirm } = step;
      if (apply) {
        if (!(await cloudflareAllows(step)) || !(await confirm(applyQuestion(emails)))) return;
        setRunning({ action: "apply", origin });
        screen.clearLines();
      }
      const confirmToken = apply ? await issueConfirmToken() : null;
      if (isStale()) return;
      const response = await during(text(apply ? "share.applyingLogin" : "share.previewingInvites"), (run) =>
        shareAccessPlan({ projectId: project, pagesProject, emails, apply, confirmToken }, run),
      );
      if (isStale()) return;
      if (!response.ok) {
        patch({ planPreview: null });
        return screen.setError(publishErrorText(engineErrorText(response.error), planMode));
      }
      const plan = readAccessPlan(response.data);
      if (!apply) {
        patch({ planPreview: plan.jsonPreview });
        return screen.setStatus(text("share.inviteReady", { count: emails.length }));
      }
      patch({ planPreview: plan.jsonPreview, edited: false, loginEmails: [...emails] });
      await during(text("share.readingLogin"), (run) => setup.rereadLogin(run));
      if (!isStale()) screen.setStatus(text("share.loginUpdated", { count: emails.length }));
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
    if ("error" in result) return screen.setError(result.error);
    patch({ invites: result.invites, edited: true, emailInput: "" });
    screen.setError("");
  };

  const removeEmail = (address: string) => {
    patch({ invites: state.invites.filter((a) => a !== address), edited: true });
    screen.setStatus(text("share.removed", { address }));
  };

  const openSite = (url: string) => {
    openHttpsUrl(url).catch((err: unknown) => screen.setError(failureText(err)));
  };

  const refreshLoginList = () => {
    const problem = siteNameProblem(siteName);
    if (problem !== null) return screen.setError(problem);
    setup.refreshLogin();
  };

  const action = running?.action ?? null;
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
    cloudflare: setup.cloudflare,
    error: screen.error,
    status: screen.status,
    setEmailInput: (emailInput: string) => patch({ emailInput }),
    action,
    origin: running?.origin ?? null,
    busy: screen.busy,
    controls: shareControls({ projectId, action, builtFolder: state.builtFolder, siteName, invites: state.invites, edited: state.edited, mode }),
    setup: setupStatus({
      cloudflare: setup.cloudflare,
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
    refreshSetup: setup.refresh,
    refreshLoginList,
  };
}

export type ShareState = ReturnType<typeof useShare>;
