// The list of added files: a header and one row per item, as a multi-selection list box. The
// keyboard moves through it with the arrow keys; Enter shows a finished file, and on a failed
// row opens the problem report.
import type { ItemFeed } from "../app/item-feed";
import type { Selection } from "../app/selection";
import type { SummaryOf } from "../app/summaries";
import type { QueueItem } from "../conversion/queue-items";
import { t } from "../i18n/translate";
import { FileRow, rowElementId } from "./file-row";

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
  onReveal(path: string): void;
  onReport(item: QueueItem): void;
}

export function FileList(props: FileListProps) {
  const { feed, items, selection, cursor, dragging, summaryOf } = props;
  const active = cursor !== null && items.some((item) => item.id === cursor) ? cursor : null;

  function onKeyDown(event: KeyboardEvent) {
    const toggle = event.ctrlKey || event.metaKey;
    if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      event.preventDefault();
      props.onMove(event.key === "ArrowDown" ? 1 : -1, toggle);
    } else if (event.key === " " && active !== null) {
      event.preventDefault();
      props.onPress(active, toggle);
    } else if (event.key === "Enter" && !toggle && active !== null) {
      const item = feed.item(active);
      if (item?.output) props.onReveal(item.output);
      else if (item?.state === "failed" && selection.has(item.id)) props.onReport(item);
    }
  }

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
        role="listbox"
        aria-multiselectable="true"
        aria-label={t("Files")}
        tabIndex={0}
        aria-activedescendant={active === null ? undefined : rowElementId(active)}
        onKeyDown={onKeyDown}
      >
        {items.map((item) => (
          <FileRow
            key={item.id}
            feed={feed}
            id={item.id}
            selected={selection.has(item.id)}
            active={item.id === active}
            paused={props.paused}
            summaryOf={summaryOf}
            onPress={props.onPress}
            onReveal={props.onReveal}
            onReport={props.onReport}
          />
        ))}
      </div>
    </div>
  );
}
