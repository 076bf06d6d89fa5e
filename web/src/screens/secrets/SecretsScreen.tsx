// The Secrets screen (composition only: state in useSecrets, what is shown in model.ts).
import { useLocale } from "../../frame/locale";
import { ErrorLine, StatusLine } from "../../ui/Banner";
import { projectOptions } from "./model";
import { AddPanel } from "./panels/AddPanel";
import { HeaderPanel } from "./panels/HeaderPanel";
import { PassphraseModal } from "./panels/PassphraseModal";
import { RegistryPanel } from "./panels/RegistryPanel";
import { RevealedPanel } from "./panels/RevealedPanel";
import { ToolbarPanel } from "./panels/ToolbarPanel";
import { useSecrets } from "./useSecrets";

export function SecretsScreen() {
  const { t } = useLocale();
  const screen = useSecrets();
  const adding = screen.pending?.kind === "add";
  return (
    <section className="flex flex-col gap-3" data-ovix-screen-body="secrets">
      <HeaderPanel />
      <ToolbarPanel
        options={projectOptions(screen.projects, screen.selected)}
        read={screen.projectsRead}
        selected={screen.selected}
        busy={screen.busy}
        onSelect={screen.selectProject}
        onRefreshProjects={screen.refreshProjects}
        onRefreshRegistry={screen.refreshRegistry}
      />
      <AddPanel
        form={screen.form}
        canAdd={!screen.busy && screen.selected !== "" && screen.form.value !== ""}
        onChange={screen.editForm}
        onSubmit={screen.submitAdd}
      />
      <RegistryPanel entries={screen.entries} read={screen.registryRead} refreshing={screen.registryRefreshing} busy={screen.held} onReveal={screen.askReveal} />
      {screen.revealed && (
        <RevealedPanel revealed={screen.revealed} onToggle={screen.toggleRevealed} onCopy={screen.copyRevealed} onClear={screen.clearRevealed} />
      )}
      <ErrorLine text={screen.error} />
      <StatusLine text={screen.status} />
      {screen.pending && (
        <PassphraseModal
          title={t(adding ? "secrets.addTitle" : "secrets.revealTitle")}
          hint={t("secrets.passphraseHint")}
          confirmLabel={t(adding ? "secrets.addConfirm" : "secrets.revealConfirm")}
          onSubmit={screen.passphraseGiven}
          onCancel={screen.passphraseCancelled}
        />
      )}
    </section>
  );
}
