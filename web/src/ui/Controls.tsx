// Small pieces that every screen draws the same way: the busy spinner, an action button that
// shows it, a labelled text field, a group of fields with one action, a panel with a heading, and
// a collapsed section.
import { useId, type ButtonHTMLAttributes, type FormEvent, type InputHTMLAttributes, type ReactNode, type Ref } from "react";
import { useStartedMark } from "../lib/pageStart";

/**
 * The busy indication: a small spinner, drawn only. What is busy is said once, by the words
 * beside it (a reading line) or by the button it sits in (its busy label and aria-busy); a live
 * region of its own would announce it a second time.
 */
export function Spinner() {
  return <span className="loading loading-spinner loading-xs" aria-hidden="true" data-ovix-spinner />;
}

type ActionButtonProps = ButtonHTMLAttributes<HTMLButtonElement> & {
  /** While true the button shows the spinner and `busyLabel` (when given) in place of its label. */
  busy?: boolean;
  busyLabel?: string;
  /** "primary" for the main action, "approve" and "danger" for the two outcomes, "link" for link-styled. */
  tone?: "default" | "primary" | "approve" | "danger" | "link";
};

const toneClass: Record<NonNullable<ActionButtonProps["tone"]>, string> = {
  default: "btn btn-sm",
  primary: "btn btn-sm btn-primary",
  approve: "btn btn-sm btn-success",
  danger: "btn btn-sm btn-error btn-outline",
  link: "btn btn-sm btn-link px-1",
};

// A label longer than the row wraps inside the button (a collection's name, an address), which
// then grows in height, instead of pushing the page wider than the window.
const WRAPS = "h-auto min-h-(--size) max-w-full py-1 [overflow-wrap:anywhere]";

/** A button of a screen's action row; type "button" unless told otherwise. */
export function ActionButton({ busy = false, busyLabel, tone = "default", className, children, type, ...rest }: ActionButtonProps) {
  return (
    <button type={type ?? "button"} className={`${toneClass[tone]} ${WRAPS} ${className ?? ""}`} aria-busy={busy || undefined} {...rest}>
      {busy && <Spinner />}
      {busy && busyLabel !== undefined ? busyLabel : children}
    </button>
  );
}

type TextFieldProps = Omit<InputHTMLAttributes<HTMLInputElement>, "value" | "onChange" | "className" | "ref"> & {
  label: ReactNode;
  value: string;
  onChange: (value: string) => void;
  /** "stacked" (default): the label above the field, both in a column of `className`. "inline":
   * the label and the field as two items of the row around them. */
  layout?: "stacked" | "inline";
  /** The column's classes (stacked only). */
  className?: string;
  /** The field's own classes after "input input-sm" (its width, "font-mono" for ids). */
  inputClassName?: string;
  inputRef?: Ref<HTMLInputElement>;
};

/**
 * A text field with its label. What the user types here is names, places, ids, folders or
 * secrets: the browser neither offers earlier entries nor marks the spelling.
 */
export function TextField({ label, value, onChange, layout = "stacked", className, inputClassName, inputRef, id, ...input }: TextFieldProps) {
  const ownId = useId();
  const fieldId = id ?? ownId;
  const field = (
    <>
      <label htmlFor={fieldId} className="text-sm font-semibold">
        {label}
      </label>
      <input
        {...input}
        id={fieldId}
        ref={inputRef}
        className={`input input-sm ${inputClassName ?? "w-full"}`}
        value={value}
        autoComplete="off"
        spellCheck={false}
        onChange={(e) => onChange(e.target.value)}
      />
    </>
  );
  return layout === "inline" ? field : <div className={`flex flex-col gap-1 ${className ?? ""}`}>{field}</div>;
}

/**
 * A group of fields with one action, whose button is the form's submit button (`type="submit"`,
 * no onClick of its own): Return in any of its text fields runs the action exactly as the button
 * does, and does nothing while `enabled` is false (the button's own rule, which also disables it).
 */
export function ActionForm({ onSubmit, enabled, className, children }: {
  onSubmit: () => void;
  enabled: boolean;
  className?: string;
  children?: ReactNode;
}) {
  const submit = (e: FormEvent) => {
    e.preventDefault();
    if (enabled) onSubmit();
  };
  return (
    <form className={className} onSubmit={submit}>
      {children}
    </form>
  );
}

/**
 * A panel of a screen: a framed section with an optional heading. A `headingRef` makes the
 * heading one the page can move the focus to (see useArrivalInView).
 */
export function Panel({ heading, children, className, ref, headingRef, ...data }: {
  heading?: ReactNode;
  children?: ReactNode;
  className?: string;
  ref?: Ref<HTMLElement>;
  headingRef?: Ref<HTMLHeadingElement>;
  [data: `data-${string}`]: string | undefined;
}) {
  return (
    <section className={`ovix-panel flex flex-col gap-2 ${className ?? ""}`} ref={ref} {...data}>
      {heading !== undefined && (
        <h2 className="ovix-heading text-lg font-semibold" ref={headingRef} tabIndex={headingRef ? -1 : undefined}>
          {heading}
        </h2>
      )}
      {children}
    </section>
  );
}

/** A collapsed section: closed at first unless `open`; its summary is the heading. */
export function Collapsible({ summary, children, open, onToggle, className, ...data }: {
  summary: ReactNode;
  children?: ReactNode;
  open?: boolean;
  onToggle?: (open: boolean) => void;
  className?: string;
  [data: `data-${string}`]: string | undefined;
}) {
  return (
    <details
      className={`ovix-panel ${className ?? ""}`}
      open={open}
      onToggle={onToggle ? (e) => onToggle((e.currentTarget as HTMLDetailsElement).open) : undefined}
      {...data}
    >
      <summary className="cursor-pointer font-semibold">{summary}</summary>
      <div className="mt-2 flex flex-col gap-2">{children}</div>
    </details>
  );
}

/**
 * The shown screen's title: the page's one first-level heading, drawn larger and heavier than
 * every panel's heading below it. It takes the focus after a navigation (hence reachable by
 * script, not by Tab).
 */
export function ScreenTitle({ children }: { children: ReactNode }) {
  const mark = useStartedMark();
  return (
    <h1 className="ovix-heading text-2xl font-bold" tabIndex={-1} data-ovix-screen-heading={mark("")}>
      {children}
    </h1>
  );
}
