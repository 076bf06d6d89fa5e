// Home's updates and support report: the quiet update check once Home is drawn, "Check for
// updates", "Install update" and "Copy report for support". The update check and the install are
// fetches of the page's own and hold only the checking flag; the support report is a run of
// Home's actions (its busy flag and lines).
import { useEffect, useState } from "react";
import type { EngineStatus } from "../../../bridge/types";
import { KIT_VERSION } from "../../../config";
import { copyWhenReady } from "../../../lib/clipboard";
import { trimText } from "../../../lib/text";
import { text } from "../../../texts";
import type { ScreenActionsHook } from "../../../workflow/screenActions";
import { buildSupportReport, supportAddress } from "./supportReport";
import { checkForUpdate, installUpdate, type UpdateCheckResult } from "./update";

export function useKit(screen: ScreenActionsHook, engine: EngineStatus | null, agent: string) {
  const [lastCheck, setLastCheck] = useState<UpdateCheckResult | null>(null);
  const [checking, setChecking] = useState(false);
  const [supportFallback, setSupportFallback] = useState<string | null>(null);

  // The quiet check, once Home has been drawn: it writes neither line. A user's check that
  // answers later wins.
  useEffect(() => {
    void checkForUpdate().then(setLastCheck);
  }, []);

  const checkUpdates = async () => {
    setChecking(true);
    try {
      const result = await checkForUpdate();
      setLastCheck(result);
      if (result.error !== null) screen.setError(result.error);
      else if (!result.updateAvailable) screen.setStatus(text("kit.latest", { version: KIT_VERSION }));
    } finally {
      setChecking(false);
    }
  };

  const install = async () => {
    const downloadUrl = lastCheck?.downloadUrl ?? null;
    setChecking(true);
    screen.clearLines();
    screen.setStatus(text("kit.downloading"));
    try {
      const result = await installUpdate();
      if (result.installed) return;
      if (downloadUrl !== null) {
        window.open(downloadUrl, "_blank", "noopener,noreferrer");
        screen.setStatus(
          result.error !== null
            ? text("kit.installFailedOpened", { error: result.error })
            : text("kit.sameVersionOpened", { version: KIT_VERSION }),
        );
      } else {
        screen.setStatus("");
        screen.setError(result.error !== null ? text("kit.installFailedNoDownload", { error: result.error }) : text("kit.noMacPackage"));
      }
    } finally {
      setChecking(false);
    }
  };

  const copySupportReport = () =>
    screen.run(async ({ during }) => {
      // The clipboard write starts now, while the click is handled; the report follows.
      let settle: { resolve: (report: string) => void; reject: (why: Error) => void } | undefined;
      const copying = copyWhenReady(new Promise<string>((resolve, reject) => (settle = { resolve, reject })));
      const nothingToCopy = () => {
        settle?.reject(new Error("nothing to copy"));
        copying.catch(() => {});
      };
      try {
        const built = await during(text("kit.packing"), (run) => buildSupportReport(engine, agent, run));
        if (!built.ok || trimText(built.report) === "") {
          nothingToCopy();
          screen.setError(built.ok ? text("kit.packEmpty") : built.error);
          return;
        }
        settle?.resolve(built.report);
        try {
          await copying;
          setSupportFallback(null);
          screen.setStatus(text("kit.copied", { support: supportAddress() }));
        } catch {
          setSupportFallback(built.report);
          screen.setStatus(text("kit.clipboardBlocked"));
        }
      } catch (err) {
        nothingToCopy();
        throw err;
      }
    });

  return {
    lastCheck,
    checking,
    supportFallback,
    checkUpdates: () => void checkUpdates(),
    install: () => void install(),
    copySupportReport: () => void copySupportReport(),
  };
}
