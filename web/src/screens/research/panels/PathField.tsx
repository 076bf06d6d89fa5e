// A path the user types or picks: the labelled field, and beside it the button that opens the
// file picker.
import { ActionButton, TextField } from "../../../ui/Controls";

export function PathField({ id, label, value, placeholder, pick, disabled, onChange, onPick }: {
  id: string;
  label: string;
  value: string;
  placeholder: string;
  /** The picker button's label. */
  pick: string;
  disabled: boolean;
  onChange: (value: string) => void;
  onPick: () => void;
}) {
  return (
    <div className="flex flex-wrap items-end gap-2">
      <TextField id={id} label={label} className="min-w-0 flex-1 basis-64" value={value} placeholder={placeholder} disabled={disabled} onChange={onChange} />
      <ActionButton disabled={disabled} onClick={onPick}>
        {pick}
      </ActionButton>
    </div>
  );
}
