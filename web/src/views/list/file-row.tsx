// One file of the list. A row listens to its own item, so a progress event redraws only the row
// whose percentage changed. An option of a list box may hold nothing focusable, so the row's
// folder and report links are for the pointer only; the keyboard reaches both through the row's
// menu (Shift+F10 or the Menu key) or Enter on the row (see the list), and the row names them
// in its description.
import type { ItemFeed } from "../../app/item-feed";
import { ROW_ACTION_LABELS, rowActions } from "../../app/row-actions";
import { shownName } from "../../app/shown-name";
import { rowTooltip, statusOf } from "../../app/status";
import type { SummaryOf } from "../../app/summary-cache";
import { percentOf, type QueueItem } from "../../conversion/queue-items";
import { formatTime } from "../../conversion/settings";
import { sizeText } from "../../conversion/size-text";
import { t } from "../../i18n/translate";
import { Icon } from "../../look/icons";
import { memo } from "../memo";
import { useItem } from "../hooks";
import { StatusCell } from "./status-cell";

export interface FileRowProps {
  feed: ItemFeed;
  id: string;
  selected: boolean;
  // The row the keyboard is on.
  active: boolean;
  paused: boolean;
  summaryOf: SummaryOf;
  // Its place in the list's track, its place in the list from 1, and the list's length.
  top: number;
  position: number;
  count: number;
  onPress(id: string, toggle: boolean): void;
  onReveal(path: string): void;
  onReport(item: QueueItem): void;
}

export function rowElementId(id: string): string {
  return `row-${id}`;
}

/** Whether a row shows its item's error on a second line. */
export function showsError(item: QueueItem, selected: boolean): boolean {
  return selected && item.state === "failed" && Boolean(item.error);
}

export const FileRow = memo(function FileRow(props: FileRowProps) {
  const {
    feed,
    id,
    selected,
    active,
    paused,
    summaryOf,
    top,
    position,
    count,
    onPress,
    onReveal,
    onReport,
  } = props;
  const item = useItem(feed, id);
  if (!item) return null;
  const pct = percentOf(item, feed.progress());
  const status = statusOf(item, item.state === "ready" ? summaryOf(item) : null, paused, pct);
  const { output } = item;
  const duration = item.probe && item.probe.duration > 0 ? formatTime(item.probe.duration) : "";
  const showError = showsError(item, selected);
  const running = item.state === "running";
  const actions = rowActions(item);
  const actionsId = `${rowElementId(id)}-actions`;
  return (
    <div
      id={rowElementId(id)}
      role="option"
      aria-selected={selected}
      aria-describedby={actions.length > 0 ? actionsId : undefined}
      aria-keyshortcuts={actions.length > 0 ? "Shift+F10" : undefined}
      aria-posinset={position}
      aria-setsize={count}
      style={{ top: `${top}px` }}
      class={`row${selected ? " selected" : ""}${active ? " active" : ""}`}
      title={rowTooltip(item)}
      onMouseDown={(event) => {
        if (event.button === 0) onPress(id, event.ctrlKey || event.metaKey);
      }}
      onDblClick={() => output && onReveal(output)}
    >
      <div class={running ? "row-cells running" : "row-cells"}>
        {running && <div class="row-progress" style={{ width: `${pct}%` }} />}
        <span class="cell-name">
          <span class="muted">
            <Icon name={item.kind} />
          </span>
          <span class="name-text">{shownName(item.name)}</span>
        </span>
        <span class="cell-number muted">{duration}</span>
        <span class="cell-number muted">{sizeText(item.probe?.size ?? 0)}</span>
        <span class="cell-status">
          <StatusCell status={status} />
          {item.state === "done" && output && (
            <span
              class="btn row-folder muted"
              aria-hidden="true"
              title={t("Show in folder")}
              onMouseDown={(event) => event.stopPropagation()}
              onClick={() => onReveal(output)}
            >
              <Icon name="folder" size={14} />
            </span>
          )}
        </span>
      </div>
      {actions.length > 0 && (
        <span id={actionsId} hidden>
          {actions.map((action) => t(ROW_ACTION_LABELS[action])).join(", ")}
        </span>
      )}
      {showError && (
        <div class="row-error">
          <span class="selectable" onMouseDown={(event) => event.stopPropagation()}>
            {item.error}
          </span>
          <span
            class="link-button"
            aria-hidden="true"
            onMouseDown={(event) => event.stopPropagation()}
            onClick={() => onReport(item)}
          >
            {t("Report this problem")}
          </span>
        </div>
      )}
    </div>
  );
});
