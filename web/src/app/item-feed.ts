// Tells the views what changed in the file list. A progress event or a probe changes one item;
// telling the whole list about it would redraw every row, so such changes reach only the views
// that listen to that item (its row, the details panel), while items added, removed or changing
// state and the run's position reach the listeners of the list's shape. A progress event leaves
// the list as it was, so finding what it changed looks at the running items' percentages only.
import type { QueueState } from "../conversion/queue";
import type { Progress, QueueItem } from "../conversion/queue-items";
import type { Store } from "../conversion/store";

export interface Change {
  // Items were added, removed or changed state, or the run moved on.
  shape: boolean;
  // The items whose record was replaced, as they are now.
  items: QueueItem[];
  // The ids of the items whose percentage moved.
  percents: string[];
}

export function changeBetween(before: QueueState, after: QueueState): Change {
  const shape =
    before.converting !== after.converting ||
    before.stopping !== after.stopping ||
    before.paused !== after.paused ||
    before.current !== after.current ||
    before.position !== after.position ||
    before.skipped !== after.skipped ||
    before.items.length !== after.items.length;
  const percents = movedPercents(before.progress, after.progress);
  if (shape && before.items.length !== after.items.length)
    return { shape, items: [...after.items], percents };
  const items: QueueItem[] = [];
  let itemShape = false;
  if (before.items !== after.items)
    after.items.forEach((item, index) => {
      const old = before.items[index];
      if (old === item) return;
      items.push(item);
      if (old.id !== item.id || old.state !== item.state) itemShape = true;
    });
  return { shape: shape || itemShape, items, percents };
}

function movedPercents(before: Progress, after: Progress): string[] {
  if (before === after) return [];
  const moved = [...after].filter(([id, pct]) => before.get(id) !== pct).map(([id]) => id);
  return [...moved, ...[...before.keys()].filter((id) => !after.has(id))];
}

export interface ItemFeed {
  // The list as of the last change of its shape.
  shape(): QueueState;
  // The latest record of an item.
  item(id: string): QueueItem | undefined;
  // The latest percentages of the running items.
  progress(): Progress;
  onShape(listener: () => void): () => void;
  onItem(id: string, listener: () => void): () => void;
}

export function createItemFeed(store: Store<QueueState>): ItemFeed {
  let shape = store.get();
  let latest = store.get();
  let byId = indexById(latest.items);
  const shapeListeners = new Set<() => void>();
  const itemListeners = new Map<string, Set<() => void>>();

  store.subscribe((next) => {
    const change = changeBetween(latest, next);
    if (change.shape) byId = indexById(next.items);
    else for (const item of change.items) byId.set(item.id, item);
    latest = next;
    if (change.shape) {
      shape = next;
      for (const listener of [...shapeListeners]) listener();
    }
    const changed = new Set([...change.items.map(({ id }) => id), ...change.percents]);
    for (const id of changed) for (const listener of [...(itemListeners.get(id) ?? [])]) listener();
  });

  return {
    shape: () => shape,
    item: (id) => byId.get(id),
    progress: () => latest.progress,
    onShape(listener) {
      shapeListeners.add(listener);
      return () => shapeListeners.delete(listener);
    },
    onItem(id, listener) {
      const listeners = itemListeners.get(id) ?? new Set();
      itemListeners.set(id, listeners);
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
        if (listeners.size === 0) itemListeners.delete(id);
      };
    },
  };
}

function indexById(items: readonly QueueItem[]): Map<string, QueueItem> {
  return new Map(items.map((item) => [item.id, item]));
}
