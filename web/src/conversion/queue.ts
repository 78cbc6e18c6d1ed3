// The file list and its conversion run. All state lives in one store; every change to an item
// is applied by id to the latest list, so updates for an item removed meanwhile are dropped.
import { errorText } from "../error-text";
import type { EngineHost } from "./engine-host";
import { buildArgs } from "./args";
import type { HardwareEncoders } from "./encoders";
import { folderOf } from "./formats";
import { outputBase } from "./name-ending";
import { planOutput, type OutputPlan, type ProbedRequest } from "./output-plan";
import { itemsFor, pendingItems, type Progress, type QueueItem } from "./queue-items";
import { detailText, scrubError } from "./report-texts";
import type { Reporting } from "./reporting";
import {
  cancelJob,
  convertFile,
  discardOutput,
  keepFileDate,
  probeFile,
  reserveOutput,
} from "./run";
import { planFormats, targetFor, type ResolvedSettings } from "./settings";
import { createProbeLine } from "./probe-line";
import { comparesLooks, findSameLook, withLook, type LookPlan } from "./same-look";
import { keepUnderGoal, type Retry } from "./size-goal";
import { createStore, type Store } from "./store";

export interface RunPosition {
  // 1-based: the items finished so far in this run, plus the one under way.
  index: number;
  total: number;
  finished: number;
}

export interface QueueState {
  items: readonly QueueItem[];
  // The live percentage of each item being converted (see percentOf).
  progress: Progress;
  converting: boolean;
  stopping: boolean;
  paused: boolean;
  // The ids of the items being converted.
  current: readonly string[];
  position: RunPosition | null;
  // How many files the last adding skipped; the notice is worded when shown, in the language of
  // that moment.
  skipped: number;
}

// What a run works with, fixed when Convert is pressed.
export interface RunSetup {
  // The settings as resolved for the window; every file's plans are made from them.
  plan: ResolvedSettings;
  // The settings' mode, as usage events name it (modeLabel).
  mode: string;
  encoders: HardwareEncoders;
  // How many sound and picture items may convert side by side. Videos convert one at a time,
  // since one video encode already keeps every core busy.
  parallel?: number;
}

export interface QueueDeps {
  host: EngineHost;
  reporting: Reporting;
  // How many probes run side by side: the computer's cores, once known (one until then).
  cores?: () => number;
}

export interface Queue {
  store: Store<QueueState>;
  addFiles(paths: readonly string[]): Promise<void>;
  // Lists the files as addFiles does, without probing them; returns the ids of the new items.
  listFiles(paths: readonly string[]): string[];
  // Probes these items (again, for example once an engine exists for items added before); resolves
  // once each was answered or its item left the list.
  probeItems(ids: readonly string[]): Promise<void>;
  removeItems(ids: Iterable<string>): void;
  clearFinished(): void;
  dismissNotice(): void;
  startQueue(setup: RunSetup): Promise<void>;
  stopQueue(): void;
  pauseQueue(): void;
  resumeQueue(): void;
}

type Ended =
  | { outcome: "done"; output: string; request: ProbedRequest; plan: OutputPlan }
  | { outcome: "cancelled"; output: string | null }
  | { outcome: "failed"; message: string; output: string | null };

type Run = Omit<RunSetup, "parallel">;

const emptyState: QueueState = {
  items: [],
  progress: new Map(),
  converting: false,
  stopping: false,
  paused: false,
  current: [],
  position: null,
  skipped: 0,
};

export function createQueue({ host, reporting, cores = () => 1 }: QueueDeps): Queue {
  const store = createStore<QueueState>(emptyState);
  let counter = 0;
  const nextId = () => `f${(counter += 1)}`;

  const patch = (fields: Partial<QueueState>) => store.update((state) => ({ ...state, ...fields }));
  const find = (id: string) => store.get().items.find((item) => item.id === id);
  const changeItem = (id: string, change: (item: QueueItem) => QueueItem) =>
    store.update((state) => {
      const index = state.items.findIndex((item) => item.id === id);
      if (index < 0) return state;
      const items = state.items.slice();
      items[index] = change(items[index]);
      return { ...state, items };
    });
  // Progress events land here many times a second: they replace the small map of running items'
  // percentages and leave the list as it is, so their cost does not grow with the list.
  const setPercent = (id: string, pct: number) =>
    store.update((state) => ({ ...state, progress: new Map(state.progress).set(id, pct) }));
  // Resolves at the store's next change.
  const nextChange = () =>
    new Promise<void>((resolve) => {
      const unsubscribe = store.subscribe(() => {
        unsubscribe();
        resolve();
      });
    });

  const probes = createProbeLine(host, cores, (id, probe) =>
    changeItem(id, (current) => ({ ...current, probe })),
  );

  function listFiles(paths: readonly string[]): string[] {
    const added = itemsFor(paths, store.get().items, nextId);
    store.update((state) => ({
      ...state,
      items: [...state.items, ...added.items],
      skipped: added.skipped,
    }));
    return added.items.map((item) => item.id);
  }

  async function addFiles(paths: readonly string[]): Promise<void> {
    await probeItems(listFiles(paths));
  }

  async function probeItems(ids: readonly string[]): Promise<void> {
    const wanted = new Set(ids);
    await probes.probe(store.get().items.filter((item) => wanted.has(item.id)));
  }

  // Drops the items that `keep` refuses, and ends their probes.
  function dropItems(keep: (item: QueueItem) => boolean): void {
    const { items } = store.get();
    const kept = items.filter(keep);
    if (kept.length === items.length) return;
    probes.drop(items.filter((item) => !keep(item)).map((item) => item.id));
    store.update((state) => ({ ...state, items: kept }));
  }

  function removeItems(ids: Iterable<string>): void {
    const gone = new Set(ids);
    dropItems((item) => item.state === "running" || !gone.has(item.id));
  }

  function clearFinished(): void {
    dropItems((item) => item.state !== "done");
  }

  function dismissNotice(): void {
    patch({ skipped: 0 });
  }

  // Items start in list order. A video starts once nothing else runs and runs alone; sound and
  // picture items start while fewer than `parallel` items run. Nothing starts while paused.
  async function startQueue({ parallel = 1, ...run }: RunSetup): Promise<void> {
    const formats = planFormats(run.plan);
    const state = store.get();
    const list = pendingItems(state.items, formats).map((item) => item.id);
    if (state.converting || list.length === 0) return;
    const total = list.length;
    let finished = 0;
    // The items whose engine is under way, each with whether it runs alone, by a promise that
    // settles when its engine is done with it; and every item started, until it is finished.
    const running = new Map<Promise<void>, boolean>();
    const started: Promise<void>[] = [];
    const advance = () =>
      patch({ position: { index: Math.min(total, finished + 1), total, finished } });
    patch({ converting: true, stopping: false, paused: false, current: [] });
    advance();
    try {
      for (const id of list) {
        const item = find(id);
        const target = item ? targetFor(item.from, formats) : null;
        if (!item || target === null) {
          finished += 1;
          continue;
        }
        const alone = item.kind === "video";
        const mayStart = () =>
          !store.get().paused &&
          (alone
            ? running.size === 0
            : running.size < parallel && ![...running.values()].some(Boolean));
        while (!store.get().stopping && !mayStart())
          await Promise.race([...running.keys(), nextChange()]);
        if (store.get().stopping) break;
        // The item may have been removed while it waited for its turn.
        const latest = find(id);
        if (!latest) {
          finished += 1;
          continue;
        }
        let release = () => undefined as void;
        const engineDone = new Promise<void>((resolve) => (release = resolve));
        const lane: Promise<void> = engineDone.then(() => void running.delete(lane));
        running.set(lane, alone);
        // Items side by side hand their lane on as soon as their engine is done, and are no longer
        // among the items being converted; one at a time, each item is finished before the next
        // starts.
        const handOn = () => {
          release();
          store.update((state) => ({
            ...state,
            current: state.current.filter((other) => other !== id),
          }));
        };
        started.push(
          convertItem(latest, target, run, parallel > 1 ? handOn : () => undefined).finally(() => {
            release();
            finished += 1;
            advance();
          }),
        );
      }
      await Promise.all(started);
    } finally {
      patch({ converting: false, stopping: false, paused: false, current: [], position: null });
    }
  }

  function stopQueue(): void {
    const { converting, current } = store.get();
    if (!converting) return;
    patch({ stopping: true });
    for (const id of current) cancelJob(host, id);
  }

  function pauseQueue(): void {
    const { converting, paused, current } = store.get();
    if (!converting || paused) return;
    patch({ paused: true });
    for (const id of current) host.pauseFfmpeg(id).catch(() => undefined);
  }

  function resumeQueue(): void {
    const { paused, current } = store.get();
    if (!paused) return;
    patch({ paused: false });
    for (const id of current) host.resumeFfmpeg(id).catch(() => undefined);
  }

  // `release` tells the run that the engine is done with the item, so that the next one may start
  // while this one's output is looked at; that is once its encode ended, unless a missed size
  // target may encode it again.
  async function convertItem(
    item: QueueItem,
    target: string,
    run: Run,
    release: () => void,
  ): Promise<void> {
    const { id } = item;
    store.update((state) => ({ ...state, current: [...state.current, id] }));
    changeItem(id, ({ error: _, report: __, overTarget: ___, look: ____, ...rest }) => ({
      ...rest,
      state: "running",
    }));
    try {
      const ended = await encodeFirst(item, target, run);
      if (ended.outcome !== "done" || ended.plan.goal === null) release();
      await finishItem(item, target, run, ended);
    } finally {
      store.update((state) => {
        const progress = new Map(state.progress);
        progress.delete(id);
        return { ...state, progress, current: state.current.filter((other) => other !== id) };
      });
    }
  }

  async function finishItem(
    item: QueueItem,
    target: string,
    run: Run,
    ended: Ended,
  ): Promise<void> {
    const { id } = item;
    const detail = detailText(item.from, target, run.mode);
    switch (ended.outcome) {
      case "done": {
        const { output, request, plan } = ended;
        const { size } = await probeFile(host, output);
        const kept = await keepUnderGoal({ output, size, request, plan }, retryOf(item));
        if (run.plan.keepDates) await keepFileDate(host, item.path, kept.output);
        changeItem(id, (current) => ({
          ...current,
          state: "done",
          output: kept.output,
          outSize: kept.size,
          ...(kept.over ? { overTarget: true } : {}),
        }));
        reporting.usageEvent("conversion_complete", detail, null);
        return;
      }
      case "cancelled":
        if (ended.output !== null) discardOutput(host, ended.output);
        changeItem(id, (current) => ({ ...current, state: "stopped" }));
        return;
      case "failed": {
        if (ended.output !== null) discardOutput(host, ended.output);
        const error = ended.message;
        const output = ended.output ?? undefined;
        const report = scrubError({ ...item, error, output }, target);
        changeItem(id, (current) => ({ ...current, state: "failed", error, report }));
        reporting.usageEvent("conversion_failed", detail, report);
        reporting.errorReport(report);
      }
    }
  }

  // The encodes after the first, when its output came out above a size goal.
  function retryOf(item: QueueItem): Retry {
    return {
      encode: async (request, plan) => {
        setPercent(item.id, 0);
        const ended = await encode(item, request, plan);
        if (ended.outcome !== "done") {
          if (ended.output !== null) discardOutput(host, ended.output);
          return null;
        }
        const { size } = await probeFile(host, ended.output);
        return { output: ended.output, size, request: ended.request, plan: ended.plan };
      },
      discard: (output) => discardOutput(host, output),
      stopping: () => store.get().stopping,
    };
  }

  // The first encode plans the file from its probe; a probe still waiting or running is the one
  // the run waits for, not the probes of the rest.
  async function encodeFirst(
    item: QueueItem,
    target: string,
    { plan, encoders }: Run,
  ): Promise<Ended> {
    try {
      const probe =
        find(item.id)?.probe ?? (await probes.first(item.id)) ?? (await probeFile(host, item.path));
      const source = { duration: probe.duration, kbps: probe.kbps, tracks: probe.tracks };
      const request = { from: item.from, to: target, settings: plan, encoders, source };
      return encode(item, request, planOutput(request));
    } catch (error) {
      return { outcome: "failed", message: errorText(error), output: null };
    }
  }

  // Settles the plan's quality when it compresses by look, reserves the output, builds the
  // arguments and runs the engine. Every failure on the way (the reservation, the run call, the
  // engine's exit) ends as a failure carrying its text.
  async function encode(
    item: QueueItem,
    request: ProbedRequest,
    planned: OutputPlan,
  ): Promise<Ended> {
    const { id } = item;
    let output: string | null = null;
    try {
      const plan = comparesLooks(planned) ? await lookedPlan(item, request, planned) : planned;
      if (plan === null) return { outcome: "cancelled", output };
      const { settings } = request;
      const dir = settings.outDir ?? folderOf(item.path);
      output = await reserveOutput(host, dir, outputBase(item.name, settings.suffix), request.to);
      const args = buildArgs({ input: item.path, output, plan });
      // A stop during the preparation finds no process to cancel; it is honoured here instead,
      // so no engine starts for this item. A pause then holds the engine back until resumed.
      while (store.get().paused && !store.get().stopping) await nextChange();
      if (store.get().stopping) return { outcome: "cancelled", output };
      const result = await convertFile(host, id, args, plan.seconds, (pct) => {
        // A pause that reached the host before the engine was registered missed it; the engine's
        // first progress line tells that it runs, and the pause is sent again.
        if (store.get().paused && pct < 100) host.pauseFfmpeg(id).catch(() => undefined);
        setPercent(id, pct);
      });
      return result.outcome === "done"
        ? { outcome: "done", output, request, plan }
        : { ...result, output };
    } catch (error) {
      return { outcome: "failed", message: errorText(error), output };
    }
  }

  // A plan that compresses by look gets the quality its samples found. Null when the run was
  // stopped during the search.
  async function lookedPlan(
    item: QueueItem,
    request: ProbedRequest,
    plan: LookPlan,
  ): Promise<OutputPlan | null> {
    const { id } = item;
    const proceed = async () => {
      while (store.get().paused && !store.get().stopping) await nextChange();
      return !store.get().stopping;
    };
    const look = await findSameLook({ host, job: id, input: item.path, request, proceed });
    if (look === null) return null;
    changeItem(id, (current) => ({ ...current, look }));
    return withLook(plan, look);
  }

  return {
    store,
    addFiles,
    listFiles,
    probeItems,
    removeItems,
    clearFinished,
    dismissNotice,
    startQueue,
    stopQueue,
    pauseQueue,
    resumeQueue,
  };
}
