// What the toolbar, the footer and the window title say about the list and its run.
import type { QueueItem, RunPosition } from "../conversion/queue";
import { t } from "../i18n/translate";

export interface ListCounts {
  busy: boolean;
  selected: number;
  done: number;
  pending: number;
}

export interface ToolbarState {
  add: boolean;
  remove: boolean;
  clearFinished: boolean;
  convert: boolean;
  convertLabel: string;
}

export function toolbarState({ busy, selected, done, pending }: ListCounts): ToolbarState {
  return {
    add: !busy,
    remove: !busy && selected > 0,
    clearFinished: !busy && done > 0,
    convert: pending > 0,
    convertLabel: pending > 1 ? t("Convert {n} files", { n: pending }) : t("Convert"),
  };
}

/** The footer: the run's position while converting, else how many items are done, else nothing. */
export function runText(position: RunPosition | null, done: number): string {
  if (position !== null) return t("Converting {n} of {total}", { n: position.index, total: position.total });
  return done > 0 ? t("{n} converted", { n: done }) : "";
}

/** "Reelwise (42%)" while an item runs at 42.7 %, else "Reelwise". */
export function windowTitle(items: readonly QueueItem[]): string {
  const running = items.find((item) => item.state === "running");
  return running ? `Reelwise (${Math.floor(running.pct)}%)` : "Reelwise";
}
