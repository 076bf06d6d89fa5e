// The passphrase dialog: a modal with a password field that takes the focus. The typed text is
// handed to the caller on submit and the field emptied; Cancel, Escape or a click outside the box
// empty it too and tell the caller. The text lives only in this component while it is open.
import { useEffect, useId, useRef, useState, type FormEvent } from "react";
import { useLocale } from "../../../frame/locale";
import { ActionButton, TextField } from "../../../ui/Controls";

export function PassphraseModal({
  title,
  hint,
  confirmLabel,
  onSubmit,
  onCancel,
}: {
  title: string;
  hint?: string;
  confirmLabel?: string;
  onSubmit: (passphrase: string) => void;
  onCancel: () => void;
}) {
  const { t } = useLocale();
  const dialog = useRef<HTMLDialogElement>(null);
  const field = useRef<HTMLInputElement>(null);
  const [passphrase, setPassphrase] = useState("");
  const titleId = useId();
  const fieldId = useId();

  useEffect(() => {
    const shown = dialog.current;
    if (shown && !shown.open) shown.showModal();
    field.current?.focus();
    return () => shown?.close();
  }, []);

  const cancel = () => {
    setPassphrase("");
    onCancel();
  };
  const submit = (e: FormEvent) => {
    e.preventDefault();
    if (passphrase === "") return;
    const given = passphrase;
    setPassphrase("");
    onSubmit(given);
  };

  return (
    <dialog
      ref={dialog}
      className="modal"
      aria-modal="true"
      aria-labelledby={titleId}
      data-ovix-passphrase=""
      onCancel={(e) => {
        e.preventDefault();
        cancel();
      }}
      onClick={(e) => {
        if (e.target === e.currentTarget) cancel();
      }}
    >
      <form className="modal-box flex flex-col gap-3" onSubmit={submit}>
        <h2 id={titleId} className="ovix-heading text-lg font-semibold">
          {title}
        </h2>
        {hint && <p className="text-sm text-(--ovix-muted)">{hint}</p>}
        <TextField
          id={fieldId}
          inputRef={field}
          type="password"
          label={t("secrets.passphrase")}
          value={passphrase}
          onChange={setPassphrase}
        />
        <div className="flex flex-wrap justify-end gap-2">
          <ActionButton onClick={cancel}>{t("secrets.cancel")}</ActionButton>
          <ActionButton type="submit" tone="primary" disabled={passphrase === ""}>
            {confirmLabel ?? t("secrets.continue")}
          </ActionButton>
        </div>
      </form>
    </dialog>
  );
}
