// What the toolbar, the footer and the window title say about the list and its run.
import type { QueueState, RunPosition } from "../conversion/queue";
import { t } from "../i18n/translate";

export interface ListCounts {
  busy: boolean;
  selected: number;
  done: number;
  pending: number;
  // The engine is still being looked for: nothing can convert until it is known.
  checking?: boolean;
}

export interface ToolbarState {
  add: boolean;
  remove: boolean;
  clearFinished: boolean;
  convert: boolean;
  convertLabel: string;
  // Why Convert waits, when it waits for something other than files; the footer says it too.
  convertReason: string | null;
}

export function toolbarState({
  busy,
  selected,
  done,
  pending,
  checking = false,
}: ListCounts): ToolbarState {
  return {
    add: !busy,
    remove: !busy && selected > 0,
    clearFinished: !busy && done > 0,
    convert: !checking && pending > 0,
    convertLabel: pending > 1 ? t("Convert {n} files", { n: pending }) : t("Convert"),
    convertReason: checking ? t("Checking FFmpeg…") : null,
  };
}

/** The footer: the run's position while converting, else how many items are done, else nothing. */
export function runText(position: RunPosition | null, done: number, paused = false): string {
  if (position !== null) {
    const values = { n: position.index, total: position.total };
    return paused ? t("Paused, {n} of {total}", values) : t("Converting {n} of {total}", values);
  }
  return done > 0 ? t("{n} converted", { n: done }) : "";
}

/**
 * "Reelwise (42%)" while a run is 42.7 % through its items (each finished item counts whole,
 * each running one by its own share), with the word for paused while it is; else "Reelwise". It is
 * worked out on every progress event, so it reads the running items' percentages, not the list.
 */
export function windowTitle({ progress, position, paused }: QueueState): string {
  if (position === null) return "Reelwise";
  const sum = position.finished * 100 + [...progress.values()].reduce((pcts, pct) => pcts + pct, 0);
  const pct = Math.min(100, Math.floor(sum / position.total));
  return paused ? `Reelwise (${pct}% \u00b7 ${t("Paused")})` : `Reelwise (${pct}%)`;
}
