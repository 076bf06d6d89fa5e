// The "More" button and its menu, with the keys of a menu: opening it (a click, Enter, Space or
// Down) puts the focus on the first entry, Up on the last; Up and Down move and wrap, Home and
// End go to the ends, Escape closes it and gives the focus back to the button, Tab closes it and
// goes on from the button. One entry at a time is in the tab order (the focused one). Disabled
// entries stay disabled buttons, so the keys pass over them. A click elsewhere closes it too.
import { useEffect, useId, useRef, useState, type KeyboardEvent } from "react";
import { useLocale } from "./locale";
import type { NavItem, NavModel, ScreenId } from "./navigation";

type Menu = NonNullable<NavModel["more"]>;

export function MoreMenu({
  more,
  onToggle,
  onClose,
  onOpen,
  reasonId,
}: {
  more: Menu;
  onToggle: (open: boolean) => void;
  onClose: () => void;
  onOpen: (id: ScreenId) => void;
  /** The line that says why the disabled entries are disabled. */
  reasonId?: string;
}) {
  const { t } = useLocale();
  const box = useRef<HTMLDivElement>(null);
  const button = useRef<HTMLButtonElement>(null);
  const menuId = useId();
  const buttonId = useId();
  const hintId = useId();
  // The entry that holds the focus in the menu (an index into the enabled ones), and whether the
  // focus still has to be put there (right after the menu opened).
  const [place, setPlace] = useState(0);
  const moveFocus = useRef(false);
  const enabled = more.items.filter((item) => !item.disabled);

  const open = (at: "first" | "last") => {
    setPlace(at === "first" ? 0 : Math.max(enabled.length - 1, 0));
    moveFocus.current = true;
    onToggle(true);
  };

  // The focus goes to the entry once it is drawn (on opening and on every move). The menu hangs
  // from the bar, which stays in view: the page is never scrolled for it.
  useEffect(() => {
    if (!more.open || !moveFocus.current) return;
    moveFocus.current = false;
    box.current?.querySelectorAll<HTMLButtonElement>('[role="menuitem"]:enabled')[place]?.focus({ preventScroll: true });
  }, [more.open, place]);

  // A click outside the menu and its button closes it.
  useEffect(() => {
    if (!more.open) return;
    const onPointer = (e: PointerEvent) => {
      if (box.current && !box.current.contains(e.target as Node)) onClose();
    };
    document.addEventListener("pointerdown", onPointer);
    return () => document.removeEventListener("pointerdown", onPointer);
  }, [more.open, onClose]);

  const go = (to: number) => {
    if (enabled.length === 0) return;
    setPlace(((to % enabled.length) + enabled.length) % enabled.length);
    moveFocus.current = true;
  };

  const onButtonKey = (e: KeyboardEvent) => {
    if (e.key === "ArrowDown" || e.key === "ArrowUp") {
      e.preventDefault();
      open(e.key === "ArrowDown" ? "first" : "last");
    } else if (e.key === "Escape" && more.open) {
      e.preventDefault();
      onClose();
    }
  };

  const onMenuKey = (e: KeyboardEvent) => {
    switch (e.key) {
      case "ArrowDown":
        e.preventDefault();
        go(place + 1);
        break;
      case "ArrowUp":
        e.preventDefault();
        go(place - 1);
        break;
      case "Home":
        e.preventDefault();
        go(0);
        break;
      case "End":
        e.preventDefault();
        go(enabled.length - 1);
        break;
      case "Escape":
        e.preventDefault();
        button.current?.focus({ preventScroll: true });
        onClose();
        break;
      case "Tab":
        // Tab goes on from the button, as if the menu had not been open.
        button.current?.focus({ preventScroll: true });
        onClose();
        break;
    }
  };

  const tabStop = (item: NavItem) => enabled[place] === item;

  return (
    <div className="relative" ref={box}>
      <button
        type="button"
        id={buttonId}
        ref={button}
        className={`ovix-nav-btn ${more.active ? "ovix-nav-active" : ""}`}
        aria-expanded={more.open}
        aria-haspopup="menu"
        aria-controls={more.open ? menuId : undefined}
        data-ovix-nav="more"
        onClick={() => (more.open ? onClose() : open("first"))}
        onKeyDown={onButtonKey}
      >
        {t("nav.more")}
      </button>
      {more.open && (
        <div
          className="ovix-menu"
          role="menu"
          id={menuId}
          aria-labelledby={buttonId}
          aria-describedby={hintId}
          data-ovix-menu="more"
          onKeyDown={onMenuKey}
        >
          {more.items.map((item) => (
            <button
              key={item.screen}
              type="button"
              role="menuitem"
              tabIndex={tabStop(item) ? 0 : -1}
              className={`ovix-nav-btn ${item.active ? "ovix-nav-active" : ""}`}
              disabled={item.disabled}
              title={item.title}
              aria-describedby={item.disabled ? reasonId : undefined}
              data-ovix-nav={item.screen}
              onClick={() => onOpen(item.screen)}
              onFocus={() => {
                const at = enabled.indexOf(item);
                if (at >= 0 && at !== place) setPlace(at);
              }}
            >
              {item.label}
            </button>
          ))}
          <p className="ovix-menu-hint" role="none" id={hintId}>
            {more.hint}
          </p>
        </div>
      )}
    </div>
  );
}
