// Subscriptions of views to the window's stores.
import { useEffect, useState } from "preact/hooks";
import type { QueueState } from "../conversion/queue";
import type { QueueItem } from "../conversion/queue-items";
import type { Store } from "../conversion/store";
import type { ItemFeed } from "../app/item-feed";

export function useStore<T>(store: Store<T>): T {
  const [state, setState] = useState(store.get());
  useEffect(() => {
    setState(store.get());
    return store.subscribe(setState);
  }, [store]);
  return state;
}

/** The file list as of the last change of its shape; percentages alone do not redraw it. */
export function useListShape(feed: ItemFeed): QueueState {
  const redraw = useRedraw();
  useEffect(() => feed.onShape(redraw), [feed]);
  return feed.shape();
}

/** The latest record of one item; the caller redraws whenever that item changes. */
export function useItem(feed: ItemFeed, id: string): QueueItem | undefined {
  const redraw = useRedraw();
  useEffect(() => feed.onItem(id, redraw), [feed, id]);
  return feed.item(id);
}

function useRedraw(): () => void {
  const [, setTick] = useState(0);
  return () => setTick((tick) => tick + 1);
}
