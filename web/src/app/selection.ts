// The file list's selection rules. A selection is a set of item ids; these functions never change
// the set they are given.
import type { QueueItem } from "../conversion/queue-items";

export type Selection = ReadonlySet<string>;

export const noSelection: Selection = new Set();

/** A press on a row: the only selected row, or, with Ctrl or ⌘ held, toggled in or out. */
export function pressRow(selection: Selection, id: string, toggle: boolean): Selection {
  if (!toggle) return new Set([id]);
  const next = new Set(selection);
  if (!next.delete(id)) next.add(id);
  return next;
}

export function selectAll(items: readonly QueueItem[]): Selection {
  return new Set(items.map((item) => item.id));
}

/** After Clear finished: done items leave the selection, the others stay selected. */
export function withoutFinished(selection: Selection, items: readonly QueueItem[]): Selection {
  const done = new Set(items.filter((item) => item.state === "done").map((item) => item.id));
  return new Set([...selection].filter((id) => !done.has(id)));
}

/** The first selected item in list order, else the first item; null for an empty list. */
export function shownItem(items: readonly QueueItem[], selection: Selection): QueueItem | null {
  return items.find((item) => selection.has(item.id)) ?? items[0] ?? null;
}

/** The item after (step 1) or before (step −1) `id`, for moving through the list by keyboard. */
export function neighbour(
  items: readonly QueueItem[],
  id: string | null,
  step: 1 | -1,
): string | null {
  if (items.length === 0) return null;
  const at = id === null ? -1 : items.findIndex((item) => item.id === id);
  if (at < 0) return items[step === 1 ? 0 : items.length - 1].id;
  return items[Math.min(items.length - 1, Math.max(0, at + step))].id;
}
