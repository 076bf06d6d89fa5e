// The choice of one person among all of a project's people, for a tree of any size: a text field
// that searches them (a combobox) over a list of the matches (a listbox) of which only the
// entries in view are drawn. The people are read from their source, and the choices built, only
// once the list is opened or a person is chosen, and then once per source: the frame's status
// answer stands for its people, so a keystroke here or elsewhere on the screen builds nothing.
//
// Keyboard: typing filters (every word must occur in the name or id, any case) and marks the
// first match; Down and Up open the list and move through it, Page Down and Page Up by a page;
// Enter chooses the marked entry; Escape closes the list; leaving the field closes it unchanged.
// The marked entry is announced (aria-activedescendant), and a polite line says how many match.
import { defaultRangeExtractor, observeElementRect, useVirtualizer, type Range } from "@tanstack/react-virtual";
import { memo, useEffect, useId, useMemo, useRef, useState, type KeyboardEvent } from "react";
import { DRAWN_CHARS, forDrawing, trimText } from "../lib/text";
import { text } from "../texts";

/**
 * Where the people come from: an object whose `people` (a list of {name, xref}) is read only
 * when the choices are needed; its identity stands for its people (choices are built once per
 * object).
 */
export interface PeopleSource {
  readonly people?: unknown;
}

export interface PersonChoice {
  xref: string;
  label: string;
  /** The label in lower case, as searched. */
  key: string;
}

/** "{name} ({xref})", or the bare xref when the name is blank; each cut for drawing. */
export function personChoiceLabel(name: string, xref: string): string {
  const id = forDrawing(xref, DRAWN_CHARS.name);
  return trimText(name) === "" ? id : text("people.option", { name: forDrawing(name, DRAWN_CHARS.name), xref: id });
}

const built = new WeakMap<PeopleSource, readonly PersonChoice[]>();

/**
 * The choices of a source, in its order: each entry with a non-empty text `xref` (a name that is
 * not a text counts as blank). Built on first need and kept as long as the source lives.
 */
export function peopleChoices(source: PeopleSource): readonly PersonChoice[] {
  let choices = built.get(source);
  if (choices === undefined) {
    const people = source.people;
    const made: PersonChoice[] = [];
    if (Array.isArray(people)) {
      for (const person of people as unknown[]) {
        if (typeof person !== "object" || person === null) continue;
        const { name, xref } = person as { name?: unknown; xref?: unknown };
        if (typeof xref !== "string" || xref === "") continue;
        const label = personChoiceLabel(typeof name === "string" ? name : "", xref);
        made.push({ xref, label, key: label.toLowerCase() });
      }
    }
    choices = made;
    built.set(source, choices);
  }
  return choices;
}

/** The choices whose label holds every word of the query (any case), in order; all for a blank query. */
export function matchingChoices(choices: readonly PersonChoice[], query: string): readonly PersonChoice[] {
  const words = query.toLowerCase().split(/\s+/).filter((w) => w !== "");
  if (words.length === 0) return choices;
  return choices.filter((c) => words.every((w) => c.key.includes(w)));
}

const NO_CHOICES: readonly PersonChoice[] = [];
/** The list box's size as long as it has one. */
const observeShownRect: typeof observeElementRect = (instance, report) =>
  observeElementRect(instance, (rect) => {
    if (rect.height > 0) report(rect);
  });

/** Entries moved by Page Down and Page Up. */
const PAGE = 8;
const ROW_HEIGHT = 34;
/** The list's height at most (max-h-72), its size until it is measured. */
const LIST_HEIGHT = 288;

export interface PeoplePickerProps {
  /** The field's element id. */
  id: string;
  label: string;
  /** The people to choose from; null for none. */
  source: PeopleSource | null;
  /** The chosen xref, "" for none. */
  value: string;
  onChange: (xref: string) => void;
  /** The entry that chooses nobody, first in the list while nothing is searched. */
  emptyLabel: string;
  disabled?: boolean;
}

/** An entry of the list: the empty choice, or a person. */
type Entry = { xref: ""; label: string } | PersonChoice;

export const PeoplePicker = memo(function PeoplePicker({ id, label, source, value, onChange, emptyLabel, disabled = false }: PeoplePickerProps) {
  const [open, setOpen] = useState(false);
  const [query, setQuery] = useState("");
  // The marked entry, by its place in the list as drawn.
  const [active, setActive] = useState<number | null>(null);
  // Where the list opens: under the field, or over it when there is more room there.
  const [above, setAbove] = useState(false);
  const own = useId();
  const listId = `${own}-list`;
  const labelId = `${own}-label`;
  const boxRef = useRef<HTMLDivElement>(null);
  const fieldRef = useRef<HTMLInputElement>(null);
  // Turned off while open (the screen became busy): closed, as when the field is left.
  if (disabled && open) {
    setOpen(false);
    setQuery("");
    setActive(null);
  }

  const choices = source !== null && (open || value !== "") ? peopleChoices(source) : NO_CHOICES;
  const chosenLabel = useMemo(() => (value === "" ? "" : (choices.find((c) => c.xref === value)?.label ?? value)), [choices, value]);
  const matches = useMemo(() => matchingChoices(choices, query), [choices, query]);
  // While nothing is searched the empty choice comes first.
  const offset = trimText(query) === "" ? 1 : 0;
  const count = matches.length + offset;
  const entryAt = (index: number): Entry | undefined => (index < offset ? { xref: "", label: emptyLabel } : matches[index - offset]);

  const keepActive = (range: Range) => {
    const indexes = defaultRangeExtractor(range);
    if (active === null || active >= range.count || indexes.includes(active)) return indexes;
    return [...indexes, active].sort((a, b) => a - b);
  };
  const virtualizer = useVirtualizer({
    count: open ? count : 0,
    getScrollElement: () => boxRef.current,
    estimateSize: () => ROW_HEIGHT,
    overscan: 4,
    rangeExtractor: keepActive,
    // Drawn from its first frame on as if as tall as it may grow; a size of nothing (a screen
    // hidden meanwhile) keeps the size it had.
    initialRect: { width: 0, height: LIST_HEIGHT },
    observeElementRect: observeShownRect,
  });

  // The marked entry is kept in view as the keyboard moves it.
  useEffect(() => {
    if (open && active !== null) virtualizer.scrollToIndex(active, { align: "auto" });
  }, [open, active, virtualizer]);

  const close = () => {
    setOpen(false);
    setQuery("");
    setActive(null);
  };
  const show = () => {
    const field = fieldRef.current?.getBoundingClientRect();
    const below = field ? window.innerHeight - field.bottom : LIST_HEIGHT;
    setAbove(field !== undefined && below < LIST_HEIGHT && field.top > below);
    setOpen(true);
  };
  const openAt = () => {
    if (disabled || source === null) return;
    const all = peopleChoices(source);
    const at = value === "" ? -1 : all.findIndex((c) => c.xref === value);
    setQuery("");
    setActive(at + 1);
    show();
  };
  const choose = (index: number) => {
    const entry = entryAt(index);
    if (entry === undefined) return;
    close();
    if (entry.xref !== value) onChange(entry.xref);
  };
  const move = (by: number) => {
    if (count === 0) return;
    setActive((at) => (at === null ? (by > 0 ? 0 : count - 1) : Math.min(Math.max(at + by, 0), count - 1)));
  };

  const onKeyDown = (e: KeyboardEvent<HTMLInputElement>) => {
    if (!open && (e.key === "ArrowDown" || e.key === "ArrowUp")) openAt();
    else if (open && e.key === "ArrowDown" && !e.altKey) move(1);
    else if (open && e.key === "ArrowUp") move(-1);
    else if (open && e.key === "PageDown") move(PAGE);
    else if (open && e.key === "PageUp") move(-PAGE);
    else if (open && e.key === "Enter" && active !== null) choose(active);
    else if (open && e.key === "Escape") close();
    else return;
    e.preventDefault();
  };

  const counted = (n: number) => n.toLocaleString("en");
  const announcement = !open
    ? ""
    : matches.length === 0
      ? text("people.none")
      : offset === 1
        ? choices.length === 1
          ? text("people.one")
          : text("people.all", { count: counted(choices.length) })
        : text("people.matching", { count: counted(matches.length), total: counted(choices.length) });
  const optionId = (index: number) => `${own}-option-${index}`;

  return (
    <div className="flex flex-col gap-1" data-ovix-people-picker="">
      <label id={labelId} htmlFor={id} className="text-sm font-semibold">
        {label}
      </label>
      <div className="relative">
        <input
          ref={fieldRef}
          id={id}
          role="combobox"
          aria-expanded={open}
          aria-controls={open ? listId : undefined}
          aria-autocomplete="list"
          aria-activedescendant={open && active !== null && active < count ? optionId(active) : undefined}
          className="input input-sm w-full"
          value={open ? query : chosenLabel}
          placeholder={open && chosenLabel !== "" ? chosenLabel : emptyLabel}
          autoComplete="off"
          spellCheck={false}
          disabled={disabled}
          onChange={(e) => {
            setQuery(e.target.value);
            setActive(0);
            if (!open) show();
          }}
          onClick={() => (open ? close() : openAt())}
          onKeyDown={onKeyDown}
          onBlur={close}
        />
        {open && (
          <div
            ref={boxRef}
            className={`absolute right-0 left-0 z-20 ${above ? "bottom-full mb-1" : "top-full mt-1"} max-h-72 overflow-y-auto rounded-box border border-base-300 bg-base-100 shadow-lg`}
            // A press in the list (its scroll bar too) leaves the focus in the field.
            onMouseDown={(e) => e.preventDefault()}
            data-ovix-people-list=""
          >
            <div role="listbox" id={listId} aria-labelledby={labelId} style={{ position: "relative", height: virtualizer.getTotalSize() }}>
              {virtualizer.getVirtualItems().map((v) => {
                const entry = entryAt(v.index);
                if (entry === undefined) return null;
                return (
                  <div
                    key={v.key}
                    ref={virtualizer.measureElement}
                    id={optionId(v.index)}
                    role="option"
                    data-index={v.index}
                    aria-selected={entry.xref === value}
                    aria-setsize={count}
                    aria-posinset={v.index + 1}
                    className={`cursor-pointer px-3 py-1.5 text-sm [overflow-wrap:anywhere] hover:bg-base-200 ${v.index === active ? "bg-base-300" : ""}`}
                    style={{ position: "absolute", top: 0, left: 0, width: "100%", transform: `translateY(${v.start}px)` }}
                    onClick={() => choose(v.index)}
                    data-ovix-person={entry.xref}
                  >
                    {entry.label}
                  </div>
                );
              })}
            </div>
          </div>
        )}
      </div>
      <span className="sr-only" role="status" aria-live="polite">
        {announcement}
      </span>
    </div>
  );
});
