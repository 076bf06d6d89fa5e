// "New family project": a name and the button that creates (or opens) it. Collapsed at first.
import type { FormEvent } from "react";
import { useLocale } from "../../../frame/locale";
import { useStartedMark } from "../../../lib/pageStart";
import { ActionButton, Collapsible } from "../../../ui/Controls";

export function NewProjectPanel({
  value,
  onChange,
  onSubmit,
  busy,
  enabled,
}: {
  value: string;
  onChange: (value: string) => void;
  onSubmit: () => void;
  busy: boolean;
  enabled: boolean;
}) {
  const { t } = useLocale();
  const mark = useStartedMark();
  const submit = (e: FormEvent) => {
    e.preventDefault();
    if (enabled) onSubmit();
  };
  return (
    <Collapsible summary={t("home.newProject")} data-ovix-panel={mark("new-project")}>
      <form className="flex flex-wrap items-center gap-2" onSubmit={submit}>
        <input
          id="project-id"
          className="input input-sm w-56 max-w-full"
          value={value}
          placeholder={t("home.projectIdPlaceholder")}
          spellCheck={false}
          autoComplete="off"
          aria-label={t("home.newProject")}
          onChange={(e) => onChange(e.target.value)}
        />
        <ActionButton type="submit" tone="primary" busy={busy} busyLabel={t("home.creating")} disabled={!enabled}>
          {t("home.createProject")}
        </ActionButton>
      </form>
      <p className="text-sm opacity-80">{t("home.projectIdHint")}</p>
    </Collapsible>
  );
}
