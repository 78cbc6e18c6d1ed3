// What a row's status cell shows for an item in each state, as plain data for the view.
import type { QueueItem } from "../conversion/queue-items";
import type { LookOutcome } from "../conversion/same-look";
import { sizeChangeText, sizeText } from "../conversion/size-text";
import type { Summary } from "../conversion/summary";
import { t } from "../i18n/translate";

export type Status =
  | { kind: "running"; pct: number; paused: boolean }
  | { kind: "done"; size: string; change: string; overTarget: boolean }
  | { kind: "failed" }
  | { kind: "stopped" }
  | { kind: "refused"; reason: string }
  | { kind: "target"; from: string; to: string; estimate: string; note?: string }
  | { kind: "none" };

// `pct` is the item's percentage (percentOf); only a running item shows it.
export function statusOf(
  item: QueueItem,
  summary: Summary | null,
  paused = false,
  pct = 0,
): Status {
  switch (item.state) {
    case "running":
      return { kind: "running", pct: Math.floor(pct), paused };
    case "done": {
      const outSize = item.outSize ?? 0;
      return {
        kind: "done",
        size: sizeText(outSize),
        change: sizeChangeText(item.probe?.size ?? 0, outSize),
        overTarget: item.overTarget === true,
      };
    }
    case "failed":
      return { kind: "failed" };
    case "stopped":
      return { kind: "stopped" };
    case "ready":
      return readyStatus(item, summary);
  }
}

function readyStatus(item: QueueItem, summary: Summary | null): Status {
  if (summary === null) return { kind: "none" };
  if ("reason" in summary) return { kind: "refused", reason: summary.reason };
  const { estimate } = summary;
  const size = estimate ? sizeText(estimate.bytes) : "";
  return {
    kind: "target",
    from: item.from.toUpperCase(),
    to: summary.ext.toUpperCase(),
    estimate: size === "" || estimate?.target ? size : `\u2248${size}`,
    ...(summary.note ? { note: summary.note } : {}),
  };
}

/** A row's tooltip: how to show a finished file, else the error of a failed one. */
export function rowTooltip(item: QueueItem): string | undefined {
  if (item.state === "done") {
    const show = t("Double-click to show the file");
    return item.look ? `${lookText(item.look)}\n${show}` : show;
  }
  return item.error;
}

/** What the samples of a video compressed by look found. */
export function lookText(look: LookOutcome): string {
  if (!look.found) return t("Nothing smaller looked the same, so the balanced quality was kept.");
  return t("Same look: quality {n}, score {score}", { n: look.crf, score: look.score.toFixed(3) });
}
