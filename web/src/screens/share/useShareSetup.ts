// The two reads behind Share's setup status, both keyed reads (workflow/engineRead): the login
// status of the project's site and the Cloudflare check. They follow the site name a short pause
// after its last change (a project change is followed at once), and a read asked for while the
// same read is out starts nothing: it waits for that one.
import { useEffect, useState } from "react";
import { BACKGROUND } from "../../bridge/shellClient";
import { readAccessStatus, readCfCheck, shareAccessStatus, shareCfCheck, type AccessStatus } from "../../engine";
import { trimText } from "../../lib/text";
import { useEngineRead, type EngineRead, type ReadOutcome } from "../../workflow/engineRead";
import { siteNameProblem } from "./model";

/** The pause after the last change of the site name before the setup is read again. */
const SETUP_DELAY_MS = 600;

const isOut = (read: EngineRead<unknown>) => read.state === "reading" || read.state === "refreshing";

export function useShareSetup(projectId: string, siteName: string, onLoginStatus: (outcome: ReadOutcome<AccessStatus>) => void) {
  const site = trimText(siteName);
  // The site name as of the end of the pause; for another project the current one at once.
  const [settled, setSettled] = useState({ projectId, site });
  useEffect(() => {
    const timer = window.setTimeout(() => setSettled({ projectId, site }), SETUP_DELAY_MS);
    return () => window.clearTimeout(timer);
  }, [projectId, site]);
  const readSite = settled.projectId === projectId ? settled.site : site;
  const sendable = projectId !== "" && readSite !== "" && siteNameProblem(readSite) === null;

  const login = useEngineRead(
    sendable ? ["share.accessStatus", projectId, readSite] : null,
    (run) => shareAccessStatus(readSite, projectId, run),
    readAccessStatus,
    { onOutcome: onLoginStatus },
  );
  // The account is the same for every project, but what was checked is said again for each.
  const cloudflare = useEngineRead(["share.cfCheck", projectId], (run) => shareCfCheck(run), readCfCheck);

  // Each new site name checks the account again (on opening and for another project this joins
  // the read the new key has just sent).
  const { reread: recheck } = cloudflare;
  useEffect(() => {
    void recheck(BACKGROUND);
  }, [readSite, recheck]);

  /** Reads again as the user's, unless the same read is out. */
  const again = (read: EngineRead<unknown>) => {
    if (!isOut(read)) void read.reread();
  };

  return {
    /** The last Cloudflare check of the project, or null when there is none or it failed. */
    cloudflare: cloudflare.data ?? null,
    /** "Refresh setup status". */
    refresh: () => {
      again(login);
      again(cloudflare);
    },
    /** "Refresh login list". */
    refreshLogin: () => again(login),
    /** The login status read again within an action (pass the step's `run`). */
    rereadLogin: login.reread,
    /** The Cloudflare check before a publish or an apply, within the action. */
    recheckCloudflare: cloudflare.reread,
  };
}
