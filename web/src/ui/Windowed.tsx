// Lists and tables that can grow to thousands of entries: they scroll in a box of their own and
// draw only the entries in view (and a few around them), so their cost does not grow with their
// length. Assistive technology still hears a list (or a table) of the whole length: each entry
// says its position and the size of the set. Keyboard focus moving through the entries scrolls
// them in, and the entry that holds the focus stays drawn while the box is scrolled away from it.
import {
  defaultRangeExtractor,
  measureElement,
  observeElementOffset,
  observeElementRect,
  useVirtualizer,
  type Range,
  type Rect,
  type Virtualizer,
} from "@tanstack/react-virtual";
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type CSSProperties, type FocusEvent, type ReactNode } from "react";

/** How many entries beyond the box's edges are drawn, so that scrolling and Tab find them ready. */
const OVERSCAN = 6;

type DataAttributes = { [data: `data-${string}`]: string | undefined };

/** Where the entry that holds the focus is, or null when the focus is elsewhere. */
function focusedIndex(box: HTMLElement | null): number | null {
  const active = box?.ownerDocument.activeElement;
  if (!box || !active || !box.contains(active)) return null;
  const entry = active.closest("[data-index]");
  if (!entry || !box.contains(entry)) return null;
  const index = Number(entry.getAttribute("data-index"));
  return Number.isInteger(index) ? index : null;
}

type Box = Virtualizer<HTMLDivElement, Element>;

/**
 * The box's size, as long as it is shown: a hidden screen keeps the entries it showed last
 * (they stay in the page, for whatever looks them up) and is not drawn again when it is hidden
 * or shown.
 */
function observeShownRect(instance: Box, report: (rect: Rect) => void) {
  return observeElementRect(instance, (rect) => {
    if (rect.width > 0 || rect.height > 0) report(rect);
  });
}

/**
 * The box's scroll offset, as long as it is shown. A hidden box reads as scrolled to the top, and
 * a scroll still on its way when the screen was left (a fling, a scroll into view) arrives after
 * the hiding: the list keeps the place it had, so that it is drawn there when shown again.
 */
function observeShownOffset(instance: Box, report: (offset: number, isScrolling: boolean) => void) {
  return observeElementOffset(instance, (offset, isScrolling) => {
    const hidden = instance.scrollElement !== null && instance.scrollElement.getClientRects().length === 0;
    report(hidden ? (instance.scrollOffset ?? offset) : offset, isScrolling);
  });
}

/** Where a list was scrolled to when it was last removed, and the sizes its entries had. */
interface Place {
  offset: number;
  sizes: [string, number][];
}

const places = new Map<string, Place>();

function useWindow<T>(items: readonly T[], keyOf: (item: T, index: number) => string, estimateSize: number, gap: number, placeKey?: string) {
  const boxRef = useRef<HTMLDivElement>(null);
  const [saved] = useState(() => (placeKey === undefined ? undefined : places.get(placeKey)));
  const getItemKey = useCallback((index: number) => keyOf(items[index] as T, index), [items, keyOf]);
  const estimate = useCallback(() => estimateSize, [estimateSize]);
  // The focused entry is drawn wherever the box is scrolled.
  const rangeExtractor = useCallback((range: Range) => {
    const indexes = defaultRangeExtractor(range);
    const focused = focusedIndex(boxRef.current);
    if (focused === null || focused >= range.count || indexes.includes(focused)) return indexes;
    return [...indexes, focused].sort((a, b) => a - b);
  }, []);
  // A hidden screen's entries measure nothing: they keep the size they had when last shown.
  const measure = useCallback((element: Element, entry: ResizeObserverEntry | undefined, instance: Box) => {
    const size = measureElement(element, entry, instance);
    if (size > 0 || element.getClientRects().length > 0) return size;
    const key = instance.options.getItemKey(instance.indexFromElement(element));
    return instance.itemSizeCache.get(key) ?? estimateSize;
  }, [estimateSize]);
  // The page is not built with the React compiler; the lists memoise by hand (memo, useMemo).
  // eslint-disable-next-line react-hooks/incompatible-library -- nothing here is compiled
  const virtualizer = useVirtualizer({
    count: items.length,
    getScrollElement: () => boxRef.current,
    estimateSize: estimate,
    getItemKey,
    gap,
    overscan: OVERSCAN,
    rangeExtractor,
    measureElement: measure,
    observeElementRect: observeShownRect,
    observeElementOffset: observeShownOffset,
    // Until the box is measured (a list that arrives while its screen is hidden), as if it
    // were as tall as it may grow (.ovix-window).
    initialRect: { width: 0, height: Math.round(window.innerHeight * 0.7) },
    initialMeasurementsCache: saved?.sizes.map(([key, size]) => ({ key, size, index: 0, start: 0, end: size, lane: 0 })),
  });
  // A list drawn again in place of one with the same place key (the queue after it was read
  // again) opens where that one was scrolled to.
  useLayoutEffect(() => {
    if (saved !== undefined) virtualizer.scrollToOffset(saved.offset);
  }, [saved, virtualizer]);
  useEffect(
    () => () => {
      if (placeKey !== undefined) places.set(placeKey, { offset: virtualizer.scrollOffset ?? 0, sizes: [...virtualizer.itemSizeCache] as [string, number][] });
    },
    [placeKey, virtualizer],
  );
  return { boxRef, virtualizer };
}

/**
 * A cell fills its row's height (the lines under the cells meet) and centres what it holds; a
 * word longer than its column breaks where it must instead of running into the next cell.
 */
const CELL: CSSProperties = { display: "flex", alignItems: "center", minWidth: 0, overflowWrap: "anywhere" };

function placed(start: number): CSSProperties {
  return { position: "absolute", top: 0, left: 0, width: "100%", transform: `translateY(${start}px)` };
}

/**
 * An entry that the keyboard moves the focus into is scrolled in whole (the browser shows only the
 * focused control). A click leaves the box where it is, so the control stays under the pointer.
 */
function onFocusIn(e: FocusEvent<HTMLElement>) {
  const target = e.target as Element;
  if (!target.matches(":focus-visible")) return;
  const entry = target.closest("[data-index]");
  if (entry instanceof HTMLElement) entry.scrollIntoView({ block: "nearest" });
}

export interface WindowedListProps<T> extends DataAttributes {
  items: readonly T[];
  /** A stable key of an entry (define it outside the component, so it keeps its identity). */
  keyOf: (item: T, index: number) => string;
  /** The height of an entry before it has been drawn, in px. */
  estimateSize: number;
  /** The space between entries, in px. */
  gap?: number;
  /** Classes of each entry; its position is the component's. */
  itemClassName?: string;
  /** The data-* attributes of an entry's element. */
  itemData?: (item: T) => DataAttributes;
  /**
   * Names the list's place: a list removed and drawn again with the same key (while its
   * entries are read again, say) opens scrolled where it was.
   */
  placeKey?: string;
  renderItem: (item: T, index: number) => ReactNode;
}

/** A list (ul) of which only the entries in view are drawn. */
export function WindowedList<T>({
  items,
  keyOf,
  estimateSize,
  gap = 0,
  itemClassName,
  itemData,
  renderItem,
  placeKey,
  ...data
}: WindowedListProps<T>) {
  const { boxRef, virtualizer } = useWindow(items, keyOf, estimateSize, gap, placeKey);
  return (
    <div ref={boxRef} className="ovix-window" onFocus={onFocusIn} data-ovix-window="">
      <ul role="list" style={{ position: "relative", height: virtualizer.getTotalSize() }} {...data}>
        {virtualizer.getVirtualItems().map((v) => {
          const item = items[v.index] as T;
          return (
            <li
              key={v.key}
              ref={virtualizer.measureElement}
              data-index={v.index}
              aria-setsize={items.length}
              aria-posinset={v.index + 1}
              className={itemClassName}
              style={placed(v.start)}
              {...itemData?.(item)}
            >
              {renderItem(item, v.index)}
            </li>
          );
        })}
      </ul>
    </div>
  );
}

export interface WindowedColumn<T> {
  header: ReactNode;
  /** The column's track in the row grid ("minmax(0, 1fr)", "7rem"). */
  width: string;
  /** Classes of the column's cells (not of its header). */
  className?: string;
  /** The tooltip of the column's cell of an entry. */
  title?: (item: T) => string | undefined;
}

export interface WindowedTableProps<T> extends DataAttributes {
  items: readonly T[];
  keyOf: (item: T, index: number) => string;
  estimateSize: number;
  columns: readonly WindowedColumn<T>[];
  className?: string;
  rowData?: (item: T) => DataAttributes;
  /** One cell content per column. */
  renderCells: (item: T, index: number) => ReactNode[];
}

/**
 * A table of which only the rows in view are drawn. Rows are laid out as grids of the given
 * tracks, so the columns line up whatever rows are drawn; the elements carry their table roles
 * explicitly, since that layout would otherwise hide them from assistive technology.
 */
export function WindowedTable<T>({
  items,
  keyOf,
  estimateSize,
  columns,
  className,
  rowData,
  renderCells,
  ...data
}: WindowedTableProps<T>) {
  const { boxRef, virtualizer } = useWindow(items, keyOf, estimateSize, 0);
  const tracks: CSSProperties = { display: "grid", gridTemplateColumns: columns.map((c) => c.width).join(" ") };
  return (
    <div ref={boxRef} className="ovix-window ovix-window-table" onFocus={onFocusIn} data-ovix-window="">
      <table role="table" aria-rowcount={items.length + 1} className={className} style={{ display: "block" }} {...data}>
        <thead role="rowgroup" className="ovix-window-head" style={{ display: "block" }}>
          <tr role="row" aria-rowindex={1} style={tracks}>
            {columns.map((column, i) => (
              <th key={i} role="columnheader">
                {column.header}
              </th>
            ))}
          </tr>
        </thead>
        <tbody role="rowgroup" style={{ display: "block", position: "relative", height: virtualizer.getTotalSize() }}>
          {virtualizer.getVirtualItems().map((v) => {
            const item = items[v.index] as T;
            return (
              <tr
                key={v.key}
                ref={virtualizer.measureElement}
                data-index={v.index}
                role="row"
                aria-rowindex={v.index + 2}
                style={{ ...placed(v.start), ...tracks }}
                {...rowData?.(item)}
              >
                {renderCells(item, v.index).map((cell, i) => (
                  <td key={i} role="cell" className={columns[i]?.className} title={columns[i]?.title?.(item)} style={CELL}>
                    {cell}
                  </td>
                ))}
              </tr>
            );
          })}
        </tbody>
      </table>
    </div>
  );
}
