// The saved note as labelled text, in a collapsed section.
import { useLocale } from "../../../frame/locale";
import { ErrorText } from "../../../ui/Banner";
import { ActionButton, Collapsible } from "../../../ui/Controls";
import type { InboxView } from "../model";

export function NotePanel({
  note,
  view,
  saving,
  onEdit,
  onPracticeExample,
  onSave,
  onSaveAndFind,
}: {
  note: string;
  view: InboxView["note"];
  saving: boolean;
  onEdit: (value: string) => void;
  onPracticeExample: () => void;
  onSave: () => void;
  onSaveAndFind: () => void;
}) {
  const { t } = useLocale();
  return (
    <Collapsible summary={t("inbox.noteSummary")} data-ovix-note="">
      <p className="text-sm">
        {t("inbox.noteHintStart")}
        <strong>{t("inbox.noteHintFindRecords")}</strong>
        {t("inbox.noteHintMiddle")}
        <strong>{t("inbox.noteHintWhatDoesThisSay")}</strong>
        {t("inbox.noteHintEnd")}
      </p>
      {view.inline !== "" && (
        <div className="text-sm text-error" data-ovix-inline="">
          <ErrorText text={view.inline} />
        </div>
      )}
      <textarea
        className="textarea w-full"
        rows={5}
        value={note}
        placeholder={t("inbox.notePlaceholder")}
        aria-label={t("inbox.noteAria")}
        disabled={view.boxDisabled}
        onChange={(e) => onEdit(e.target.value)}
      />
      <div className="flex flex-wrap gap-2">
        <ActionButton disabled={view.boxDisabled} onClick={onPracticeExample}>
          {t("inbox.practiceExample")}
        </ActionButton>
        <ActionButton disabled={view.saveDisabled} busy={saving} busyLabel={t("inbox.saving")} onClick={onSave}>
          {t("inbox.saveNote")}
        </ActionButton>
        <ActionButton tone="primary" disabled={view.saveAndFindDisabled} onClick={onSaveAndFind}>
          {t("inbox.saveAndOpenFind")}
        </ActionButton>
      </div>
    </Collapsible>
  );
}
