// The Approve screen (composition only: state in useApprove, what is shown in model.ts).
import { useMemo } from "react";
import { useLocale } from "../../frame/locale";
import { ErrorLine, StatusLine } from "../../ui/Banner";
import { ActionButton } from "../../ui/Controls";
import { ProjectPicker } from "../../ui/ProjectPicker";
import { evidenceView } from "./model";
import { EvidencePanel } from "./panels/EvidencePanel";
import { HeaderPanel } from "./panels/HeaderPanel";
import { QueuePanel } from "./panels/QueuePanel";
import { useApprove } from "./useApprove";

export function ApproveScreen() {
  const { t } = useLocale();
  const screen = useApprove();
  const hasProject = screen.projectId !== "";
  // One view per packet read, so that the panel knows a newly opened one from a redraw.
  const evidence = useMemo(() => (screen.evidence ? evidenceView(screen.evidence) : null), [screen.evidence]);
  return (
    <section className="flex flex-col gap-3" data-ovix-screen-body="approve">
      <HeaderPanel />
      <ProjectPicker projectId={screen.projectId} onProjectChange={screen.chooseProject} idPrefix="approve" disabled={screen.held} />
      <div className="flex flex-wrap items-center gap-2">
        <ActionButton busy={screen.busy} busyLabel={t("approve.refreshing")} disabled={screen.held || !hasProject} onClick={screen.refresh}>
          {t("approve.refresh")}
        </ActionButton>
      </div>
      <p className="text-sm text-(--ovix-muted) [overflow-wrap:anywhere]">{screen.folderHint}</p>
      <QueuePanel
        proposals={screen.proposals}
        people={screen.people}
        read={screen.queueRead}
        busy={screen.held}
        hasProject={hasProject}
        placeKey={`approve:${screen.projectId}`}
        actions={screen.queueActions}
      />
      {evidence && (
        <EvidencePanel
          view={evidence}
          busy={screen.busy}
          onClose={screen.closeEvidence}
          onRevealFolder={screen.revealFolder}
        />
      )}
      <ErrorLine text={screen.error} />
      <StatusLine text={screen.status} />
      {screen.treeLink && (
        <div className="flex flex-wrap items-center gap-2">
          <ActionButton tone="primary" disabled={!hasProject} onClick={screen.goToTree}>
            {t("approve.seeOnTree")}
          </ActionButton>
        </div>
      )}
    </section>
  );
}
