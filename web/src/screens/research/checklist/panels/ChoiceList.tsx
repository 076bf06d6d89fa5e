// A labelled drop-down of the panel.
import type { Choice } from "../model";

export function ChoiceList({ id, label, value, choices, disabled, onChoose }: {
  id: string;
  label: string;
  value: string;
  choices: readonly Choice[];
  disabled: boolean;
  onChoose: (value: string) => void;
}) {
  return (
    <div className="flex min-w-0 flex-col gap-1">
      <label htmlFor={id} className="text-sm font-semibold">
        {label}
      </label>
      <select id={id} className="select select-sm w-full max-w-xs" value={value} disabled={disabled} onChange={(e) => onChoose(e.target.value)}>
        {choices.map((c) => (
          <option key={c.value} value={c.value}>
            {c.label}
          </option>
        ))}
      </select>
    </div>
  );
}
