// The records of the file list and the pure rules over them: which paths become items, what the
// skip notice says, which items a press of Convert runs.
import { t } from "../i18n/translate";
import { extensionOf, fileNameOf, kindOf, type Kind } from "./formats";
import type { ProbeRecord } from "./run";
import type { LookOutcome } from "./same-look";
import { targetFor, type KindFormats } from "./settings";

export type ItemState = "ready" | "running" | "done" | "failed" | "stopped";

export interface QueueItem {
  // "f" and a counter; also the job id of the item's conversion.
  id: string;
  path: string;
  name: string;
  from: string;
  kind: Kind;
  probe: ProbeRecord | null;
  state: ItemState;
  // Only after a failure: the error as shown, and its scrubbed form, the one that reports carry.
  error?: string;
  report?: string;
  // Only when done.
  output?: string;
  outSize?: number;
  // Only when done: a size target was in effect and even the smallest encode came out above it.
  overTarget?: boolean;
  // Only once its samples are measured, for a video compressed by look: the quality chosen.
  look?: LookOutcome;
}

// The live percentage of each running item, by id, 0 to 100 and fractional. It is kept beside the
// list rather than in its items, so that a progress event replaces this map of the few running
// items and leaves the list, however long, as it is.
export type Progress = ReadonlyMap<string, number>;

// An item's percentage: a done item is whole, a running one is where its engine has got to, any
// other is at 0.
export function percentOf(item: QueueItem, progress: Progress): number {
  if (item.state === "done") return 100;
  return item.state === "running" ? (progress.get(item.id) ?? 0) : 0;
}

export interface NewItems {
  items: QueueItem[];
  skipped: number;
}

// Paths already listed, or given twice, are dropped without a word; paths of no known kind are
// counted as skipped.
export function itemsFor(
  paths: readonly string[],
  listed: readonly QueueItem[],
  nextId: () => string,
): NewItems {
  const seen = new Set(listed.map((item) => item.path));
  const items: QueueItem[] = [];
  let skipped = 0;
  for (const path of paths) {
    if (seen.has(path)) continue;
    seen.add(path);
    const from = extensionOf(path);
    const kind = kindOf(from);
    if (kind === null) {
      skipped += 1;
      continue;
    }
    const name = fileNameOf(path);
    items.push({ id: nextId(), path, name, from, kind, probe: null, state: "ready" });
  }
  return { items, skipped };
}

export function skipNotice(skipped: number): string {
  if (skipped === 0) return "";
  if (skipped === 1)
    return t("1 file was skipped: it isn't a video, audio or image file Reelwise can read.");
  return t("{n} files were skipped: they aren't video, audio or image files Reelwise can read.", {
    n: skipped,
  });
}

// Items that Convert runs: not done, not running, and with a target under these formats.
export function pendingItems(items: readonly QueueItem[], formats: KindFormats): QueueItem[] {
  return items.filter(
    ({ state, from }) =>
      state !== "done" && state !== "running" && targetFor(from, formats) !== null,
  );
}
