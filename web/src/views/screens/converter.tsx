// The converter screen: toolbar, notice bar, file list with the details panel, the settings
// column and the footer. The dialogs drawn over it live beside it (see the window's root).
import { useMemo, useRef } from "preact/hooks";
import { dialogOpen } from "../../app/dialog-open";
import { toolbarState, runText } from "../../app/run-texts";
import { shownItem } from "../../app/selection";
import { createSummaryCache, type SummaryOf } from "../../app/summary-cache";
import type { ItemFeed } from "../../app/item-feed";
import type { AppWindow } from "../../app/window";
import type { WindowState } from "../../app/window-state";
import { pendingItems, skipNotice, type QueueItem } from "../../conversion/queue-items";
import { planFormats } from "../../conversion/settings";
import { DetailsPanel } from "../list/details-panel";
import { EmptyList } from "../list/empty-list";
import { FileList } from "../list/file-list";
import { Footer } from "../bars/footer";
import { useItem, useListShape } from "../hooks";
import { NoticeBar } from "../bars/notice-bar";
import { UpdateBanner } from "../bars/update-banner";
import { SettingsColumn } from "../settings/settings-column";
import { Toolbar } from "../bars/toolbar";

export function Converter({ win, state }: { win: AppWindow; state: WindowState }) {
  const { items, converting, paused, position, skipped } = useListShape(win.feed);
  const { plan, encoders, language, selection, cursor, dragging } = state;
  const summaryCache = useRef(createSummaryCache()).current;
  const summaryOf = useMemo(
    () => summaryCache({ plan, encoders, language }),
    [summaryCache, plan, encoders, language],
  );
  const pending = useMemo(() => pendingItems(items, planFormats(plan)).length, [items, plan]);
  const done = items.filter((item) => item.state === "done").length;
  const shown = shownItem(items, selection);
  const kinds = useMemo(() => new Set(items.map((item) => item.kind)), [items]);
  const checking = state.engine === "checking";
  const controls = toolbarState({
    busy: converting,
    selected: selection.size,
    done,
    pending,
    checking,
  });
  const report = (item: QueueItem) => win.openFeedback("bug_report", item.report);

  // While a dialog is open, everything under it is inert: out of reach of the pointer, the
  // keyboard and assistive technology.
  return (
    <main class="converter" inert={dialogOpen(state)}>
      <h1 class="visually-hidden">Reelwise</h1>
      <Toolbar
        controls={controls}
        busy={converting}
        paused={paused}
        platform={win.platform}
        onAdd={win.chooseFiles}
        onRemove={win.removeSelected}
        onClearFinished={win.clearFinished}
        onFeedback={() => win.openFeedback("suggestion")}
        onSettings={win.openPreferences}
        onConvert={win.convert}
        onStop={win.stopRun}
        onPause={win.pauseRun}
        onResume={win.resumeRun}
      />
      <UpdateBanner versionUpdate={win.versionUpdate} busy={converting} />
      {skipped > 0 && <NoticeBar text={skipNotice(skipped)} onClose={win.dismissNotice} />}
      <div class="work">
        <div class="list-column">
          {items.length === 0 ? (
            <EmptyList dragging={dragging} platform={win.platform} onChoose={win.chooseFiles} />
          ) : (
            <FileList
              feed={win.feed}
              items={items}
              selection={selection}
              cursor={cursor}
              dragging={dragging}
              paused={paused}
              summaryOf={summaryOf}
              onPress={win.press}
              onMove={win.moveCursor}
              onMoveToEnd={win.moveCursorToEnd}
              onReveal={win.reveal}
              onReport={report}
            />
          )}
          {shown && (
            <ShownDetails
              feed={win.feed}
              id={shown.id}
              selected={selection.size}
              summaryOf={summaryOf}
              onReveal={win.reveal}
            />
          )}
        </div>
        <SettingsColumn
          settings={state.settings}
          kinds={kinds}
          encoders={encoders}
          busy={converting}
          onChange={win.changeSettings}
          onPickFolder={win.pickOutputFolder}
        />
      </div>
      <Footer text={controls.convertReason ?? runText(position, done, paused)} />
    </main>
  );
}

// The details of the shown item, redrawn when that item is probed or converted.
function ShownDetails(props: {
  feed: ItemFeed;
  id: string;
  selected: number;
  summaryOf: SummaryOf;
  onReveal(path: string): void;
}) {
  const item = useItem(props.feed, props.id) ?? null;
  return (
    <DetailsPanel
      item={item}
      summary={item && props.summaryOf(item)}
      selected={props.selected}
      onReveal={props.onReveal}
    />
  );
}
