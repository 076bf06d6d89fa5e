// "What does this say?": the five working fields of the open document or of the pasted text,
// what the last fill said about them, and what can be done with them.
import { useId, type RefObject } from "react";
import { useLocale } from "../../../frame/locale";
import { DRAWN_CHARS, forDrawing } from "../../../lib/text";
import { ErrorText } from "../../../ui/Banner";
import { ActionButton, Collapsible, TextField } from "../../../ui/Controls";
import type { FieldKey } from "../documents";
import type { InboxView } from "../model";

export interface WorkingActions {
  editField: (key: FieldKey, value: string) => void;
  setChecked: (checked: boolean) => void;
  fillFromNote: () => void;
  reveal: () => void;
  runPractice: () => void;
  saveAndFind: () => void;
  saveOnly: () => void;
  addPerson: () => void;
  addAnyway: () => void;
  dismissDuplicate: () => void;
  openApprove: () => void;
  searchBack: () => void;
  closeWork: () => void;
}

function Field({
  label,
  value,
  placeholder,
  disabled,
  numeric,
  className,
  onChange,
}: {
  className?: string;
  label: string;
  value: string;
  placeholder?: string;
  disabled: boolean;
  numeric?: boolean;
  onChange: (value: string) => void;
}) {
  return (
    <TextField
      className={className ?? "min-w-40 flex-1"}
      label={label}
      value={value}
      placeholder={placeholder}
      disabled={disabled}
      inputMode={numeric ? "numeric" : undefined}
      onChange={onChange}
    />
  );
}

export function WorkingPanel({
  work,
  saving,
  panelRef,
  headingRef,
  actions,
}: {
  work: NonNullable<InboxView["work"]>;
  saving: boolean;
  panelRef: RefObject<HTMLElement | null>;
  headingRef: RefObject<HTMLHeadingElement | null>;
  actions: WorkingActions;
}) {
  const { t } = useLocale();
  const notesId = useId();
  const f = work.fields;
  const off = work.inputsDisabled;
  return (
    <section ref={panelRef} className="ovix-panel flex flex-col gap-2" data-ovix-work={work.isPaste ? "paste" : "document"}>
      <h2 className="ovix-heading text-lg font-semibold" ref={headingRef} tabIndex={-1}>
        {t("inbox.workTitle")}
      </h2>
      <p className="text-sm">
        {work.isPaste ? (
          t("inbox.workPasteHint")
        ) : (
          <>
            {t("inbox.workFile")}
            <strong className="break-all">{forDrawing(work.document?.filename ?? "", DRAWN_CHARS.name)}</strong>
            {work.documentKind === "text" && t("inbox.workTextLike")}
            {work.documentKind === "doc" && t("inbox.workDocLike")}
          </>
        )}
      </p>
      {work.fillHint !== "" && (
        <p className={`text-sm ${work.fillHintIsError ? "text-error" : ""}`} data-ovix-fill-hint={work.fillHintIsError ? "error" : "ok"}>
          {work.fillHint}
        </p>
      )}
      {work.parserNotes !== "" && (
        <p className="text-xs opacity-80" data-ovix-parser-notes="">
          {t("inbox.parserNotes", { notes: work.parserNotes })}
        </p>
      )}
      {work.showCheck && (
        <label className="flex items-start gap-2 text-sm">
          <input
            type="checkbox"
            className="checkbox checkbox-sm mt-0.5"
            checked={work.checked}
            disabled={saving}
            onChange={(e) => actions.setChecked(e.target.checked)}
          />
          <span>{t("inbox.checkedFields")}</span>
        </label>
      )}
      {work.practiceRunning && <p className="text-sm">{t("inbox.practiceRunning")}</p>}
      {work.inline !== "" && (
        <div className="text-sm text-error whitespace-pre-wrap" data-ovix-inline="">
          <ErrorText text={work.inline} />
        </div>
      )}
      {work.showWeakHint && (
        <p className="text-sm">
          {t("inbox.weakReadStart")}
          <strong>{t("inbox.weakReadFill")}</strong>
          {t("inbox.weakReadEnd")}
        </p>
      )}
      {work.practiceHints !== "" && <p className="text-sm">{t("inbox.practiceHints", { hints: work.practiceHints })}</p>}
      <div className="flex flex-wrap gap-2">
        {work.showReveal && (
          <ActionButton disabled={work.revealDisabled} onClick={actions.reveal}>
            {t("inbox.revealFile")}
          </ActionButton>
        )}
        <ActionButton disabled={off} onClick={actions.fillFromNote}>
          {t("inbox.fillFromNote")}
        </ActionButton>
      </div>
      {work.showPractice && (
        <Collapsible summary={t("inbox.practiceSummary")}>
          <p className="text-sm">
            {t("inbox.practiceHintStart")}
            <strong>{t("inbox.practiceHintNot")}</strong>
            {t("inbox.practiceHintEnd")}
          </p>
          <div>
            <ActionButton disabled={work.practiceDisabled} busy={work.practiceRunning} busyLabel={t("inbox.running")} onClick={actions.runPractice}>
              {t("inbox.runPractice")}
            </ActionButton>
          </div>
        </Collapsible>
      )}
      <div className="flex flex-wrap gap-2">
        <Field label={t("inbox.fieldName")} value={f.name} placeholder={t("inbox.fieldNamePlaceholder")} disabled={off} onChange={(v) => actions.editField("name", v)} />
        <Field label={t("inbox.fieldTown")} value={f.town} disabled={off} onChange={(v) => actions.editField("town", v)} />
        <Field
          className="w-24 flex-none"
          label={t("inbox.fieldYear")}
          value={f.year}
          disabled={off}
          numeric
          onChange={(v) => actions.editField("year", v)}
        />
      </div>
      <Field
        label={t("inbox.fieldParents")}
        value={f.parents}
        placeholder={t("inbox.fieldParentsPlaceholder")}
        disabled={off}
        onChange={(v) => actions.editField("parents", v)}
      />
      <div className="flex flex-col gap-1 text-sm">
        <label htmlFor={notesId} className="font-semibold">
          {t("inbox.fieldNotes")}
        </label>
        <textarea
          id={notesId}
          className="textarea w-full"
          rows={3}
          value={f.notes}
          placeholder={t("inbox.fieldNotesPlaceholder")}
          disabled={off}
          onChange={(e) => actions.editField("notes", e.target.value)}
        />
      </div>
      {work.duplicate && (
        <div className="ovix-banner ovix-banner-error flex flex-col gap-2" data-ovix-duplicate={work.duplicate.kind}>
          <strong>{t(work.duplicate.kind === "pending" ? "inbox.duplicatePending" : "inbox.duplicateOnTree")}</strong>
          <span>{forDrawing(work.duplicate.message)}</span>
          <div className="flex flex-wrap gap-2">
            {work.duplicate.kind === "pending" && (
              <ActionButton disabled={work.duplicateDisabled} onClick={actions.openApprove}>
                {t("inbox.openApprove")}
              </ActionButton>
            )}
            <ActionButton disabled={work.duplicateDisabled} onClick={actions.addAnyway}>
              {t("inbox.addAnyway")}
            </ActionButton>
            <ActionButton disabled={work.duplicateDisabled} onClick={actions.dismissDuplicate}>
              {t("inbox.dismiss")}
            </ActionButton>
          </div>
        </div>
      )}
      <div className="flex flex-wrap gap-2">
        <ActionButton tone="primary" disabled={work.saveFindDisabled} busy={saving} busyLabel={t("inbox.saving")} onClick={actions.saveAndFind}>
          {t("inbox.saveAndOpenFind")}
        </ActionButton>
        {work.addControl === "add" && (
          <ActionButton disabled={work.addDisabled} onClick={actions.addPerson}>
            {t("inbox.addPerson")}
          </ActionButton>
        )}
        {work.addControl === "queued" && (
          <ActionButton tone="link" disabled={work.duplicateDisabled} onClick={actions.openApprove}>
            {t("inbox.alreadyQueued")}
          </ActionButton>
        )}
        {work.addControl === "onTree" && <span className="self-center text-sm">{t("inbox.alreadyOnTreeText")}</span>}
        <ActionButton disabled={work.saveOnlyDisabled} onClick={actions.saveOnly}>
          {t("inbox.saveOnly")}
        </ActionButton>
        {work.showSearchBack && (
          <ActionButton disabled={work.searchBackDisabled} onClick={actions.searchBack}>
            {t("inbox.searchBack")}
          </ActionButton>
        )}
        <ActionButton disabled={work.closeDisabled} onClick={actions.closeWork}>
          {t("inbox.close")}
        </ActionButton>
      </div>
      <p className="text-xs opacity-70">
        {t("inbox.finalHintStart")}
        <strong>{t("inbox.finalHintAddPerson")}</strong>
        {t("inbox.finalHintEnd")}
      </p>
    </section>
  );
}
