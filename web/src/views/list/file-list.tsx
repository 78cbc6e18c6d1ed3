// The list of added files: a header and one row per item, as a multi-selection list box. The
// keyboard moves through it with the arrow keys, Home and End; Enter shows a finished file, and on
// a failed row opens the problem report; Shift+F10 or the Menu key opens the row's menu. Only the
// rows in view and a margin around them are drawn (see row-window), and always the row the
// keyboard is on, which the list box names as its active one.
import { useLayoutEffect, useMemo, useRef, useState } from "preact/hooks";
import type { ItemFeed } from "../../app/item-feed";
import { rowActions, type RowAction } from "../../app/row-actions";
import { ROW_HEIGHT, rowOffsets, rowsInView, scrollToShow } from "../../app/row-window";
import type { Selection } from "../../app/selection";
import type { SummaryOf } from "../../app/summary-cache";
import type { QueueItem } from "../../conversion/queue-items";
import { t } from "../../i18n/translate";
import { FileRow, rowElementId, showsError } from "./file-row";
import { RowMenu } from "./row-menu";

// A row with its error line, until it has been drawn and measured: one line of error text.
const ERROR_ROW_HEIGHT = ROW_HEIGHT + 26;

export interface FileListProps {
  feed: ItemFeed;
  items: readonly QueueItem[];
  selection: Selection;
  cursor: string | null;
  dragging: boolean;
  paused: boolean;
  summaryOf: SummaryOf;
  onPress(id: string, toggle: boolean): void;
  onMove(step: 1 | -1, toggle: boolean): void;
  onMoveToEnd(end: "first" | "last", toggle: boolean): void;
  onReveal(path: string): void;
  onReport(item: QueueItem): void;
}

export function FileList(props: FileListProps) {
  const { feed, items, selection, cursor, dragging, summaryOf } = props;
  // Scrolling redraws the list, so what depends only on the items is kept between scrolls.
  const activeIndex = useMemo(
    () => (cursor === null ? -1 : items.findIndex((item) => item.id === cursor)),
    [items, cursor],
  );
  const active = activeIndex < 0 ? null : cursor;
  const scroller = useRef<HTMLDivElement>(null);
  const view = useView(scroller);
  // Heights of rows with an error line as drawn, which depend on how the error wraps.
  const [measured, setMeasured] = useState<ReadonlyMap<string, number>>(new Map());
  // The row whose menu is open.
  const [menuFor, setMenuFor] = useState<string | null>(null);

  const offsets = useMemo(
    () =>
      rowOffsets(
        items.map((item) =>
          showsError(item, selection.has(item.id))
            ? (measured.get(item.id) ?? ERROR_ROW_HEIGHT)
            : ROW_HEIGHT,
        ),
      ),
    [items, selection, measured],
  );
  const { first, end } = rowsInView(offsets, view.top, view.height);
  const drawn = Array.from({ length: end - first }, (_, index) => first + index);
  if (activeIndex >= 0 && activeIndex < first) drawn.unshift(activeIndex);
  if (activeIndex >= end) drawn.push(activeIndex);

  // Removing rows may shorten the track under the view, which then moves up.
  useLayoutEffect(view.update, [items.length]);

  // The keyboard's row comes into view when the keyboard moves; scrolling by other means is free
  // to leave it.
  useLayoutEffect(() => {
    const element = scroller.current;
    if (!element || activeIndex < 0) return;
    element.scrollTop = scrollToShow(offsets, activeIndex, element.scrollTop, element.clientHeight);
  }, [active]);

  // Rows with an error line are measured once drawn. A row above the view that turns out taller
  // or shorter than assumed moves the view with it, so that what the user looks at stays put.
  useLayoutEffect(() => {
    const element = scroller.current;
    if (!element) return;
    let heights: Map<string, number> | null = null;
    for (const index of drawn) {
      const item = items[index];
      if (!showsError(item, selection.has(item.id))) continue;
      const height = document.getElementById(rowElementId(item.id))?.offsetHeight ?? 0;
      const assumed = offsets[index + 1] - offsets[index];
      if (height === 0 || height === assumed) continue;
      heights ??= new Map(measured);
      heights.set(item.id, height);
      if (offsets[index] < element.scrollTop) element.scrollTop += height - assumed;
    }
    if (heights) setMeasured(heights);
  });

  function onKeyDown(event: KeyboardEvent) {
    const toggle = event.ctrlKey || event.metaKey;
    if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      event.preventDefault();
      props.onMove(event.key === "ArrowDown" ? 1 : -1, toggle);
    } else if (event.key === "Home" || event.key === "End") {
      event.preventDefault();
      props.onMoveToEnd(event.key === "Home" ? "first" : "last", toggle);
    } else if (event.key === "F10" && event.shiftKey) {
      event.preventDefault();
      openMenu(active);
    } else if (event.key === " " && active !== null) {
      event.preventDefault();
      props.onPress(active, toggle);
    } else if (event.key === "Enter" && !toggle && active !== null) {
      const item = feed.item(active);
      if (item?.output) props.onReveal(item.output);
      else if (item?.state === "failed" && selection.has(item.id)) props.onReport(item);
    }
  }

  function openMenu(id: string | null) {
    const item = id === null ? undefined : feed.item(id);
    if (item && rowActions(item).length > 0) setMenuFor(item.id);
  }

  // The Menu key, and a press of the pointer's other button on a row, ask for a context menu: the
  // row's own replaces the web view's.
  function onContextMenu(event: MouseEvent) {
    event.preventDefault();
    const row = event.target instanceof Element ? event.target.closest('[role="option"]') : null;
    const id = row ? items.find((item) => rowElementId(item.id) === row.id)?.id : active;
    openMenu(id ?? null);
  }

  const closeMenu = (refocus: boolean) => {
    setMenuFor(null);
    if (refocus) scroller.current?.focus();
  };
  const choose = (item: QueueItem, action: RowAction) => {
    closeMenu(true);
    if (action === "reveal" && item.output) props.onReveal(item.output);
    if (action === "report") props.onReport(item);
  };
  const menuItem = menuFor === null ? undefined : feed.item(menuFor);
  const menuIndex = menuItem ? items.findIndex((item) => item.id === menuItem.id) : -1;

  return (
    <div class={dragging ? "file-list dragging" : "file-list"}>
      <div class="list-grid list-header" aria-hidden="true">
        <span>{t("Name")}</span>
        <span class="cell-number">{t("Duration")}</span>
        <span class="cell-number">{t("Size")}</span>
        <span>{t("Status")}</span>
      </div>
      <div
        class="rows"
        id="file-list"
        role="listbox"
        aria-multiselectable="true"
        aria-label={t("Files")}
        tabIndex={0}
        aria-activedescendant={active === null ? undefined : rowElementId(active)}
        onKeyDown={onKeyDown}
        onContextMenu={onContextMenu}
        onScroll={view.update}
        ref={scroller}
      >
        <div class="rows-track" style={{ height: `${offsets[items.length]}px` }}>
          {drawn.map((index) => {
            const { id } = items[index];
            return (
              <FileRow
                key={id}
                feed={feed}
                id={id}
                selected={selection.has(id)}
                active={id === active}
                paused={props.paused}
                summaryOf={summaryOf}
                top={offsets[index]}
                position={index + 1}
                count={items.length}
                onPress={props.onPress}
                onReveal={props.onReveal}
                onReport={props.onReport}
              />
            );
          })}
        </div>
      </div>
      {menuItem && menuIndex >= 0 && (
        <RowMenu
          name={menuItem.name}
          actions={rowActions(menuItem)}
          top={(scroller.current?.offsetTop ?? 0) + offsets[menuIndex] + ROW_HEIGHT - view.top}
          onChoose={(action) => choose(menuItem, action)}
          onClose={closeMenu}
        />
      )}
    </div>
  );
}

// The scroller's position and height. Until it has been laid out, the window's height stands in,
// which no list is taller than.
function useView(scroller: { current: HTMLDivElement | null }) {
  const [view, setView] = useState({ top: 0, height: window.innerHeight });
  const update = () => {
    const element = scroller.current;
    if (!element || element.clientHeight === 0) return;
    const top = element.scrollTop;
    const height = element.clientHeight;
    setView((current) =>
      current.top === top && current.height === height ? current : { top, height },
    );
  };
  useLayoutEffect(() => {
    const element = scroller.current;
    if (!element) return;
    update();
    const observer = new ResizeObserver(update);
    observer.observe(element);
    return () => observer.disconnect();
  }, []);
  return { ...view, update };
}
