// The file list and its conversion run. All state lives in one store; every change to an item
// is applied by id to the latest list, so updates for an item removed meanwhile are dropped.
import type { EngineHost } from "../host/types";
import { buildArgs, keptSeconds, type HardwareEncoders } from "./args";
import { folderOf } from "./formats";
import { itemsFor, pendingItems, type QueueItem } from "./queue-items";
import { detailText, scrubError } from "./report-texts";
import type { Reporting } from "./reporting";
import {
  cancelJob,
  convertFile,
  discardOutput,
  errorText,
  probeFile,
  reserveOutput,
} from "./run";
import {
  modeLabel,
  planFormats,
  resolvePlan,
  targetFor,
  type ConversionSettings,
  type ResolvedSettings,
} from "./settings";
import { createStore, type Store } from "./store";
import { outputBase } from "./summary";

export { pendingItems, skipNotice, type ItemState, type QueueItem } from "./queue-items";
export { detailText, scrubError } from "./report-texts";

export interface RunPosition {
  // 1-based position of the current item in the run.
  index: number;
  total: number;
}

export interface QueueState {
  items: readonly QueueItem[];
  converting: boolean;
  stopping: boolean;
  // The id of the item being converted.
  current: string | null;
  position: RunPosition | null;
  // How many files the last adding skipped; the notice is worded when shown, in the language of
  // that moment.
  skipped: number;
}

// What a run works with, fixed when Convert is pressed.
export interface RunSetup {
  settings: ConversionSettings;
  encoders: HardwareEncoders;
}

export interface QueueDeps {
  host: EngineHost;
  reporting: Reporting;
}

export interface Queue {
  store: Store<QueueState>;
  addFiles(paths: readonly string[]): Promise<void>;
  // Probes these items again, for example once an engine exists for items added before.
  probeItems(ids: readonly string[]): Promise<void>;
  removeItems(ids: Iterable<string>): void;
  clearFinished(): void;
  dismissNotice(): void;
  startQueue(setup: RunSetup): Promise<void>;
  stopQueue(): void;
}

type Ended =
  | { outcome: "done"; output: string }
  | { outcome: "cancelled"; output: string | null }
  | { outcome: "failed"; message: string; output: string | null };

interface Run {
  plan: ResolvedSettings;
  encoders: HardwareEncoders;
  mode: string;
}

const emptyState: QueueState = {
  items: [],
  converting: false,
  stopping: false,
  current: null,
  position: null,
  skipped: 0,
};

export function createQueue({ host, reporting }: QueueDeps): Queue {
  const store = createStore<QueueState>(emptyState);
  let counter = 0;
  const nextId = () => `f${(counter += 1)}`;

  const patch = (fields: Partial<QueueState>) => store.update((state) => ({ ...state, ...fields }));
  const find = (id: string) => store.get().items.find((item) => item.id === id);
  const changeItem = (id: string, change: (item: QueueItem) => QueueItem) =>
    store.update((state) =>
      state.items.some((item) => item.id === id)
        ? { ...state, items: state.items.map((item) => (item.id === id ? change(item) : item)) }
        : state,
    );

  async function addFiles(paths: readonly string[]): Promise<void> {
    const added = itemsFor(paths, store.get().items, nextId);
    store.update((state) => ({
      ...state,
      items: [...state.items, ...added.items],
      skipped: added.skipped,
    }));
    await probeItems(added.items.map((item) => item.id));
  }

  // Probes run one after another; an item removed before its turn is not probed.
  async function probeItems(ids: readonly string[]): Promise<void> {
    for (const id of ids) {
      const item = find(id);
      if (!item) continue;
      const probe = await probeFile(host, item.path);
      changeItem(id, (current) => ({ ...current, probe }));
    }
  }

  function removeItems(ids: Iterable<string>): void {
    const gone = new Set(ids);
    store.update((state) => ({
      ...state,
      items: state.items.filter((item) => item.state === "running" || !gone.has(item.id)),
    }));
  }

  function clearFinished(): void {
    store.update((state) => ({
      ...state,
      items: state.items.filter((item) => item.state !== "done"),
    }));
  }

  function dismissNotice(): void {
    patch({ skipped: 0 });
  }

  async function startQueue({ settings, encoders }: RunSetup): Promise<void> {
    const plan = resolvePlan(settings);
    const formats = planFormats(plan);
    const state = store.get();
    const list = pendingItems(state.items, formats).map((item) => item.id);
    if (state.converting || list.length === 0) return;
    const run = { plan, encoders, mode: modeLabel(settings) };
    patch({ converting: true, stopping: false });
    try {
      for (const [index, id] of list.entries()) {
        if (store.get().stopping) break;
        patch({ position: { index: index + 1, total: list.length } });
        const item = find(id);
        const target = item ? targetFor(item.from, formats) : null;
        if (item && target !== null) await convertItem(item, target, run);
        patch({ current: null });
      }
    } finally {
      patch({ converting: false, stopping: false, current: null, position: null });
    }
  }

  function stopQueue(): void {
    const { converting, current } = store.get();
    if (!converting) return;
    patch({ stopping: true });
    if (current !== null) cancelJob(host, current);
  }

  async function convertItem(item: QueueItem, target: string, run: Run): Promise<void> {
    const { id } = item;
    patch({ current: id });
    changeItem(id, ({ error: _, ...rest }) => ({ ...rest, state: "running", pct: 0 }));
    const ended = await attempt(item, target, run);
    const detail = detailText(item.from, target, run.mode);
    switch (ended.outcome) {
      case "done": {
        const { output } = ended;
        const { size: outSize } = await probeFile(host, output);
        changeItem(id, (current) => ({ ...current, state: "done", pct: 100, output, outSize }));
        reporting.usageEvent("conversion_complete", detail, null);
        return;
      }
      case "cancelled":
        if (ended.output !== null) discardOutput(host, ended.output);
        changeItem(id, (current) => ({ ...current, state: "stopped", pct: 0 }));
        return;
      case "failed": {
        if (ended.output !== null) discardOutput(host, ended.output);
        const error = ended.message;
        changeItem(id, (current) => ({ ...current, state: "failed", pct: 0, error }));
        const output = ended.output ?? undefined;
        const scrubbed = scrubError({ ...item, error, output }, target);
        reporting.usageEvent("conversion_failed", detail, scrubbed);
        reporting.errorReport(scrubbed);
      }
    }
  }

  // Reserves the output, builds the arguments and runs the engine. Every failure on the way
  // (the reservation, the run call, the engine's exit) ends as a failure carrying its text.
  async function attempt(item: QueueItem, target: string, run: Run): Promise<Ended> {
    const { id } = item;
    const { plan, encoders } = run;
    let output: string | null = null;
    try {
      const probe = find(id)?.probe ?? (await probeFile(host, item.path));
      const dir = plan.outDir ?? folderOf(item.path);
      output = await reserveOutput(host, dir, outputBase(item.name, plan.suffix), target);
      const args = buildArgs({
        input: item.path,
        output,
        from: item.from,
        to: target,
        plan,
        encoders,
        duration: probe.duration,
        sourceKbps: probe.kbps,
      });
      const seconds = keptSeconds(probe.duration, plan.trimStart, plan.trimEnd);
      // A stop during the preparation finds no process to cancel; it is honoured here instead,
      // so no engine starts for this item.
      if (store.get().stopping) return { outcome: "cancelled", output };
      const result = await convertFile(host, id, args, seconds, (pct) =>
        changeItem(id, (current) => ({ ...current, pct })),
      );
      return { ...result, output };
    } catch (error) {
      return { outcome: "failed", message: errorText(error), output };
    }
  }

  return { store, addFiles, probeItems, removeItems, clearFinished, dismissNotice, startQueue, stopQueue };
}
