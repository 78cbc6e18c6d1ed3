// Queue items for the window's tests.
import type { QueueItem } from "../../src/conversion/queue-items";
import type { ProbeRecord } from "../../src/conversion/run";

export function probe(fields: Partial<ProbeRecord> = {}): ProbeRecord {
  return {
    duration: 0,
    size: 0,
    kbps: 0,
    width: 0,
    height: 0,
    video: null,
    audio: null,
    ...fields,
  };
}

export function item(id: string, fields: Partial<QueueItem> = {}): QueueItem {
  return {
    id,
    path: `/media/${id}.mp4`,
    name: `${id}.mp4`,
    from: "mp4",
    kind: "video",
    probe: null,
    state: "ready",
    ...fields,
  };
}
