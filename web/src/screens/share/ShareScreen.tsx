// The Share screen (composition only: state in useShare, what is shown in model.ts).
import { ErrorLine, StatusLine } from "../../ui/Banner";
import { AccessPanel } from "./panels/AccessPanel";
import { HeaderPanel } from "./panels/HeaderPanel";
import { PreviewPanel } from "./panels/PreviewPanel";
import { ProjectPanel } from "./panels/ProjectPanel";
import { PublishPanel } from "./panels/PublishPanel";
import { SetupPanel } from "./panels/SetupPanel";
import { useShare } from "./useShare";

export function ShareScreen() {
  const share = useShare();
  return (
    <section className="flex min-w-0 flex-col gap-3" data-ovix-screen-body="share">
      <HeaderPanel />
      <ProjectPanel share={share} />
      <SetupPanel setup={share.setup} busy={share.busy} onRefresh={share.refreshSetup} />
      <PreviewPanel share={share} />
      <AccessPanel share={share} />
      <PublishPanel share={share} />
      <ErrorLine text={share.error} />
      <StatusLine text={share.status} />
    </section>
  );
}
