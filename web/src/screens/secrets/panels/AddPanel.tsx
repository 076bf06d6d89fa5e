// The form that adds a secret; the passphrase is asked next, in its own dialog.
import { useId, type FormEvent } from "react";
import { useLocale } from "../../../frame/locale";
import { ActionButton, Panel, TextField } from "../../../ui/Controls";
import type { AddForm } from "../model";

export function AddPanel({
  form,
  canAdd,
  onChange,
  onSubmit,
}: {
  form: AddForm;
  canAdd: boolean;
  onChange: (change: Partial<AddForm>) => void;
  onSubmit: () => void;
}) {
  const { t } = useLocale();
  const ids = { person: useId(), kind: useId(), value: useId() };
  const submit = (e: FormEvent) => {
    e.preventDefault();
    onSubmit();
  };
  return (
    <Panel heading={t("secrets.addHeading")} data-ovix-secrets-add="">
      <form className="flex flex-col gap-2" onSubmit={submit}>
        <div className="flex flex-wrap items-end gap-2">
          <TextField
            id={ids.person}
            label={t("secrets.person")}
            inputClassName="w-60 font-mono"
            placeholder={t("secrets.personPlaceholder")}
            value={form.person}
            onChange={(person) => onChange({ person })}
          />
          <div className="flex flex-col gap-1">
            <label htmlFor={ids.kind} className="text-sm font-semibold">
              {t("secrets.kind")}
            </label>
            <select id={ids.kind} className="select select-sm w-28" value={form.kind} onChange={(e) => onChange({ kind: e.target.value })}>
              <option value="ssn">{t("secrets.kindSsn")}</option>
              <option value="other">{t("secrets.kindOther")}</option>
            </select>
          </div>
          <TextField
            id={ids.value}
            type="password"
            label={t("secrets.value")}
            inputClassName="w-48 font-mono"
            placeholder={t("secrets.valuePlaceholder")}
            value={form.value}
            onChange={(value) => onChange({ value })}
          />
          <ActionButton type="submit" tone="primary" disabled={!canAdd}>
            {t("secrets.add")}
          </ActionButton>
        </div>
        <p className="text-sm text-(--ovix-muted)">{t("secrets.addHint")}</p>
      </form>
    </Panel>
  );
}
