// "Who are you looking for?": what the user knows, saved as a note in the project before Find
// opens with an automatic search (the find button, or Return in a field). The project's last note
// comes back into the fields.
import { useId } from "react";
import { useLocale } from "../../../frame/locale";
import { ActionButton, ActionForm, Collapsible, Panel, TextField } from "../../../ui/Controls";
import { DisabledReason, describedBy } from "../../../ui/DisabledReason";
import { useWho, type WhoProps } from "../useWho";

export function WhoPanel(props: WhoProps) {
  const { t } = useLocale();
  const who = useWho(props);
  const reasonId = useId();
  const reason = who.findButton.enabled ? undefined : who.findButton.title;
  return (
    <Panel heading={t("home.whoTitle")} data-ovix-panel="who">
      <p className="text-sm opacity-80">{t("home.whoHint")}</p>
      {who.reloaded && (
        <p className="text-sm" data-ovix-who-reloaded>
          {t("home.whoReloaded")}
        </p>
      )}
      <ActionForm className="flex flex-col gap-2" onSubmit={who.find} enabled={who.findButton.enabled}>
        <div className="flex flex-wrap gap-3">
          <TextField
            id="find-name"
            className="min-w-0 grow basis-56"
            label={t("home.whoName")}
            value={who.fields.name}
            placeholder={t("home.whoNamePlaceholder")}
            onChange={who.setName}
          />
          <TextField
            id="find-town"
            className="min-w-0 grow basis-[30rem]"
            label={t("home.whoTown")}
            value={who.fields.town}
            placeholder={t("home.whoTownPlaceholder")}
            onChange={who.setTown}
          />
          <TextField
            id="find-year"
            label={t("home.whoYear")}
            inputClassName="w-[8rem]"
            inputMode="numeric"
            value={who.fields.year}
            placeholder={t("home.whoYearPlaceholder")}
            onChange={who.setYear}
          />
        </div>
        <Collapsible summary={t("home.whoExtras")} open={who.extrasOpen} onToggle={who.setExtrasOpen} className="p-2 text-sm" data-ovix-who-extras>
          <textarea
            id="find-extra"
            className="textarea w-full"
            rows={3}
            value={who.fields.notes}
            placeholder={t("home.whoExtrasPlaceholder")}
            spellCheck={false}
            aria-label={t("home.whoExtras")}
            onChange={(e) => who.setNotes(e.target.value)}
          />
        </Collapsible>
        {who.practiceHint && (
          <p className="text-sm" data-ovix-practice-hint>
            {t("home.whoPracticeHint")}
          </p>
        )}
        <div className="flex flex-wrap gap-2">
          <ActionButton disabled={who.busy} onClick={who.tryPractice}>
            {t("home.whoPractice")}
          </ActionButton>
          <ActionButton
            type="submit"
            tone="primary"
            busy={who.busy}
            disabled={!who.findButton.enabled}
            title={who.findButton.title}
            aria-describedby={describedBy(reasonId, reason)}
            data-ovix-who-find
          >
            {who.findButton.label}
          </ActionButton>
        </div>
      </ActionForm>
      <DisabledReason id={reasonId} reason={reason} />
      <p className="text-sm">
        <strong>{t("home.whoReadyLabel")}</strong>
        {t("home.whoReadyDetail")}
      </p>
      {!who.engineOk && (
        <p className="text-sm" role="status">
          {t("home.whoEnginePaused")}
        </p>
      )}
      {who.next && (
        <p className="text-sm" data-ovix-who-next>
          {t("home.whoNextBefore")}
          <strong>{t("home.whoNextOpen")}</strong>
          {t("home.whoNextAfter")}
        </p>
      )}
    </Panel>
  );
}
