// The Home screen (composition only: state in useHome and useWho, what is shown in model.ts).
import { useLocale } from "../../frame/locale";
import { ErrorLine, StatusLine } from "../../ui/Banner";
import { supportAddress } from "./kit/supportReport";
import { AdvancedPanel } from "./panels/AdvancedPanel";
import { EngineBanner } from "./panels/EngineBanner";
import { HeaderPanel } from "./panels/HeaderPanel";
import { HowItWorksPanel } from "./panels/HowItWorksPanel";
import { ImportPanel } from "./panels/ImportPanel";
import { NewProjectPanel } from "./panels/NewProjectPanel";
import { ProjectsPanel } from "./panels/ProjectsPanel";
import { StartHerePanel } from "./panels/StartHerePanel";
import { SupportFallback } from "./panels/SupportFallback";
import { UpdateBanner } from "./panels/UpdateBanner";
import { UpdateRow } from "./panels/UpdateRow";
import { WhoPanel } from "./panels/WhoPanel";
import { useHome } from "./useHome";

export function HomeScreen() {
  const { t } = useLocale();
  const home = useHome();
  const { view, update, actions } = home;
  return (
    <section className="flex flex-col gap-3" data-ovix-screen-body={home.started ? "home" : undefined}>
      <HeaderPanel />
      {update.banner && (
        <UpdateBanner banner={update.banner} checking={home.checking} canInstall={update.canInstall} onInstall={actions.install} />
      )}
      {view.engineBanner && (
        <EngineBanner
          variant={view.engineBanner.variant}
          details={view.engineBanner.details}
          busy={home.busy}
          onCheckAgain={actions.checkEngine}
          onCopyReport={actions.copySupportReport}
        />
      )}
      {/* Which of the two comes from the stored project, read once the page has started. */}
      {!home.started ? null : view.hasProject ? (
        <WhoPanel
          projectId={home.projectId}
          busy={home.busy}
          screen={home.screen}
          onOpenResearch={actions.openResearch}
          engineOk={view.engineOk}
        />
      ) : (
        <>
          <StartHerePanel busy={home.busy} enabled={view.canCreate} onStart={actions.startMyFamily} />
          <p className="text-sm opacity-80">{t("home.guidedHint")}</p>
        </>
      )}
      <HowItWorksPanel device={home.device} />
      <NewProjectPanel
        value={home.newProject}
        onChange={home.setNewProject}
        onSubmit={actions.submitNewProject}
        busy={home.busy}
        enabled={view.canCreate}
      />
      <ImportPanel
        busy={home.busy}
        canImport={view.canCreate}
        hasProject={view.hasProject}
        onImport={actions.importGedcom}
        onOpenInbox={actions.openInbox}
      />
      <ProjectsPanel
        projects={view.projects}
        loading={home.listingPending}
        busy={home.busy}
        onRefresh={actions.refresh}
        onSelect={actions.select}
        onFind={actions.findFor}
      />
      <UpdateRow update={update} checking={home.checking} onCheck={actions.checkUpdates} />
      <AdvancedPanel
        update={update}
        checking={home.checking}
        busy={home.busy}
        device={home.device}
        support={supportAddress()}
        vaultField={home.vaultField}
        onVaultField={home.setVaultField}
        onSaveFolder={actions.saveFolder}
        onCheck={actions.checkUpdates}
        onInstall={actions.install}
        onCopyReport={actions.copySupportReport}
      />
      <ErrorLine text={home.error} />
      <StatusLine text={home.status} />
      {home.supportFallback !== null && <SupportFallback report={home.supportFallback} />}
    </section>
  );
}
