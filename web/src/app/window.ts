// The main window's state and everything the user can do in it. Views render this state and call
// these actions; nothing here draws.
import { detectEncoders, noEncoders, type HardwareEncoders, type Platform } from "../conversion/encoders";
import { OPEN_DIALOG_EXTENSIONS } from "../conversion/formats";
import { createQueue, type Queue } from "../conversion/queue";
import { pendingItems } from "../conversion/queue-items";
import {
  modeLabel,
  planFormats,
  resolvePlan,
  type ConversionSettings,
  type ResolvedSettings,
} from "../conversion/settings";
import { loadSettings, saveSettings } from "../conversion/stored-settings";
import { createStore, type Store } from "../conversion/store";
import type { InstallProgress } from "../conversion/engine-host";
import type { DragEvent } from "../host/drops";
import { applyLanguage, currentLanguage } from "../i18n/current";
import { setServiceHost } from "../i18n/host";
import type { LanguageCode } from "../i18n/languages";
import { mark, t } from "../i18n/translate";
import { changePrefs, loadPrefs, type Prefs } from "../prefs";
import type { TextStore } from "../text-store";
import { createAppReporting } from "../service/app-reporting";
import { sendFeedback, type Feedback, type FeedbackType } from "../service/feedback";
import { systemDetails } from "../service/system-details";
import type { EngineSource } from "./engine-line";
import { createItemFeed, type ItemFeed } from "./item-feed";
import { keyAction, keysGoElsewhere } from "./keys";
import { platformOf } from "./platform";
import { windowTitle } from "./run-texts";
import { neighbour, noSelection, pressRow, selectAll, withoutFinished, type Selection } from "./selection";
import type { Shell, Updater } from "./shell";

export type EngineState = "checking" | "missing" | "ready";

/** What the feedback dialog was opened for: a type, and the scrubbed error of a failed row. */
export interface FeedbackRequest {
  type: FeedbackType;
  error?: string;
}

/** The build's addresses, empty until the shell has told them. */
export interface Links {
  service: string;
  engineProject: string;
}

export interface WindowState {
  engine: EngineState;
  // Where the engine in use came from (null until known) and, for one the program installed
  // itself, its version; the line naming it is made where it is shown (engine-line.ts).
  engineSource: EngineSource | null;
  engineVersion: string | null;
  appVersion: string;
  prefs: Prefs;
  language: LanguageCode;
  settings: ConversionSettings;
  // The settings as a run would use them, resolved once per change of the settings.
  plan: ResolvedSettings;
  encoders: HardwareEncoders;
  selection: Selection;
  // The row that keyboard moves start from.
  cursor: string | null;
  dragging: boolean;
  // The feedback dialog is open while this is set, the preferences dialog while the flag is.
  feedback: FeedbackRequest | null;
  preferencesOpen: boolean;
  links: Links;
}

export interface AppWindow {
  state: Store<WindowState>;
  // What the update banner needs: the updater and the store of the version put off with Later.
  updater: Updater;
  storage: TextStore;
  queue: Queue;
  feed: ItemFeed;
  platform: Platform;
  start(): Promise<void>;
  chooseFiles(): Promise<void>;
  addPaths(paths: readonly string[]): Promise<void>;
  removeSelected(): void;
  clearFinished(): void;
  convert(): void;
  stopRun(): void;
  pauseRun(): void;
  resumeRun(): void;
  press(id: string, toggle: boolean): void;
  selectAll(): void;
  deselect(): void;
  moveCursor(step: 1 | -1, toggle: boolean): void;
  // Home and End: to the first or the last row.
  moveCursorToEnd(end: "first" | "last", toggle: boolean): void;
  dismissNotice(): void;
  reveal(path: string): void;
  installEngine(onProgress: (progress: InstallProgress) => void): Promise<void>;
  changeSettings(fields: Partial<ConversionSettings>): void;
  pickOutputFolder(): Promise<void>;
  changePrefs(fields: Partial<Prefs>): void;
  openFeedback(type: FeedbackType, error?: string): void;
  closeFeedback(): void;
  // Resolves when the service accepted it; rejects with the message to show.
  sendFeedback(feedback: Feedback): Promise<void>;
  // The system details as they are now, with an "Error:" line when an error is given.
  systemDetails(error?: string): string;
  openPreferences(): void;
  closePreferences(): void;
  latestEngine(): Promise<string>;
  openUrl(url: string): void;
  onDrag(event: DragEvent): void;
  onKey(event: KeyboardEvent): void;
}

const DIALOG_FILTERS = [
  { name: mark("Videos, audio and images"), extensions: [...OPEN_DIALOG_EXTENSIONS] },
  { name: mark("All files"), extensions: ["*"] },
];

export function createAppWindow(shell: Shell): AppWindow {
  // Preferences and their language come first, so that the first drawing is already translated.
  const prefs = loadPrefs(shell.storage);
  const language = applyLanguage(prefs.language);
  const settings = loadSettings(shell.storage);
  const state = createStore<WindowState>({
    engine: "checking",
    engineVersion: null,
    engineSource: null,
    appVersion: "",
    prefs,
    language,
    settings,
    plan: resolvePlan(settings),
    encoders: noEncoders,
    selection: noSelection,
    cursor: null,
    dragging: false,
    feedback: null,
    preferencesOpen: false,
    links: { service: "", engineProject: "" },
  });
  const platform = platformOf(shell.userAgent);
  // Asked once, as the front end loads; usage events carry null when it failed.
  const version = shell.appVersion().then(
    (text) => text,
    () => null,
  );
  const details = (error?: string): string => {
    const current = state.get();
    return systemDetails({ ...current, platform, userAgent: shell.userAgent, mode: modeLabel(current.settings) }, error);
  };
  const reporting = createAppReporting({
    post: shell.apiPost,
    platform,
    version,
    store: shell.storage,
    usageStats: () => state.get().prefs.usageStats === true,
    errorReports: () => state.get().prefs.errorReports === true,
    appVersion: () => state.get().appVersion,
    systemDetails: () => details(),
  });
  // One engine at a time until the host has told how many cores there are.
  let cores = 1;
  shell.coreCount().then(
    (count) => (cores = Math.max(1, count)),
    () => undefined,
  );
  const queue = createQueue({ host: shell.host, reporting, cores: () => cores });
  const feed = createItemFeed(queue.store);
  // Items added before an engine existed, probed again once it is ready.
  const unprobed = new Set<string>();
  // Probes of files added while the engine is still being looked for wait until it is known.
  let knowEngine = () => undefined as void;
  const engineKnown = new Promise<void>((resolve) => (knowEngine = resolve));

  const patch = (fields: Partial<WindowState>) => state.update((current) => ({ ...current, ...fields }));
  const items = () => queue.store.get().items;
  const busy = () => queue.store.get().converting;

  let title = "Reelwise";
  queue.store.subscribe((queueState) => {
    const next = windowTitle(queueState);
    if (next === title) return;
    title = next;
    shell.setTitle(next).catch(() => undefined);
  });

  async function start(): Promise<void> {
    // The converter is drawn first: starting the engine's programs to ask for their versions
    // takes the processor for a while, and the window should not wait for them to show.
    const status = shell
      .drawn()
      .then(() => shell.ffmpegStatus())
      .then(
        (answer) => answer,
        () => null,
      );
    void version.then((appVersion) => appVersion !== null && patch({ appVersion }));
    shell.appLinks().then(
      ({ service, engine_project }) => {
        setServiceHost(hostOf(service));
        patch({ links: { service, engineProject: engine_project } });
      },
      () => undefined,
    );
    reporting.startUp();
    const answer = await status;
    if (answer === null || answer.source === "missing") patch({ engine: "missing" });
    else {
      patch({ engineSource: answer.source, engineVersion: answer.source === "app" ? answer.version : null });
      engineReady();
    }
    knowEngine();
  }

  function engineReady(): void {
    patch({ engine: "ready" });
    // The encoder tests start engine processes; they wait until the converter is on screen, so
    // that drawing it does not share the processor with them.
    shell
      .drawn()
      .then(() => detectEncoders(shell.host, platform))
      .then(
        (encoders) => patch({ encoders }),
        () => undefined,
      );
    const again = [...unprobed];
    unprobed.clear();
    void queue.probeItems(again);
  }

  async function installEngine(onProgress: (progress: InstallProgress) => void): Promise<void> {
    const version = await shell.installFfmpeg(onProgress);
    patch({ engineSource: "app", engineVersion: version });
    engineReady();
  }

  async function addPaths(paths: readonly string[]): Promise<void> {
    const added = queue.listFiles(paths);
    await engineKnown;
    if (state.get().engine !== "ready") for (const id of added) unprobed.add(id);
    await queue.probeItems(added);
  }

  async function chooseFiles(): Promise<void> {
    const filters = DIALOG_FILTERS.map((filter) => ({ ...filter, name: t(filter.name) }));
    const paths = await shell.openFiles(filters).catch(() => []);
    if (paths.length > 0) await addPaths(paths);
  }

  function removeSelected(): void {
    if (busy()) return;
    queue.removeItems(state.get().selection);
    patch({ selection: noSelection });
  }

  function clearFinished(): void {
    if (busy()) return;
    patch({ selection: withoutFinished(state.get().selection, items()) });
    queue.clearFinished();
  }

  function convert(): void {
    const { engine, settings: current, plan, encoders } = state.get();
    if (busy() || engine !== "ready") return;
    if (pendingItems(items(), planFormats(plan)).length === 0) return;
    void queue.startQueue({ settings: current, encoders, parallel: cores });
  }

  function stopRun(): void {
    queue.stopQueue();
  }

  function press(id: string, toggle: boolean): void {
    patch({ selection: pressRow(state.get().selection, id, toggle), cursor: id });
  }

  function moveCursor(step: 1 | -1, toggle: boolean): void {
    placeCursor(neighbour(items(), state.get().cursor, step), toggle);
  }

  function moveCursorToEnd(end: "first" | "last", toggle: boolean): void {
    const all = items();
    placeCursor(all[end === "first" ? 0 : all.length - 1]?.id ?? null, toggle);
  }

  // Without Ctrl or ⌘ the selection follows the keyboard's row.
  function placeCursor(cursor: string | null, toggle: boolean): void {
    if (cursor === null) return;
    patch(toggle ? { cursor } : { cursor, selection: new Set([cursor]) });
  }

  function changeSettings(fields: Partial<ConversionSettings>): void {
    const merged = { ...state.get().settings, ...fields };
    try {
      saveSettings(shell.storage, merged);
    } catch {
      // A full or refused store keeps the change for this run only.
    }
    patch({ settings: merged, plan: resolvePlan(merged) });
  }

  // A cancelled or failed picker changes nothing.
  async function pickOutputFolder(): Promise<void> {
    if (busy()) return;
    const folder = await shell.pickFolder().catch(() => null);
    if (folder !== null) changeSettings({ outDir: folder });
  }

  function onDrag(event: DragEvent): void {
    switch (event.type) {
      case "enter":
      case "over":
        if (!state.get().dragging) patch({ dragging: true });
        return;
      case "leave":
        patch({ dragging: false });
        return;
      case "drop":
        patch({ dragging: false });
        void addPaths(event.paths);
    }
  }

  function onKey(event: KeyboardEvent): void {
    if (keysGoElsewhere(event.target, document)) return;
    const action = keyAction(event, { busy: busy(), selected: state.get().selection.size });
    if (action === null) return;
    if (action !== "deselect") event.preventDefault();
    switch (action) {
      case "add":
        void chooseFiles();
        return;
      case "convert-or-stop":
        if (busy()) stopRun();
        else convert();
        return;
      case "preferences":
        openPreferences();
        return;
      case "select-all":
        patch({ selection: selectAll(items()) });
        return;
      case "remove":
        removeSelected();
        return;
      case "deselect":
        patch({ selection: noSelection });
    }
  }

  function openPreferences(): void {
    patch({ preferencesOpen: true });
  }

  return {
    state,
    updater: shell.updater,
    storage: shell.storage,
    queue,
    feed,
    platform,
    start,
    chooseFiles,
    addPaths,
    removeSelected,
    clearFinished,
    convert,
    stopRun,
    pauseRun: () => queue.pauseQueue(),
    resumeRun: () => queue.resumeQueue(),
    press,
    selectAll: () => patch({ selection: selectAll(items()) }),
    deselect: () => patch({ selection: noSelection }),
    moveCursor,
    moveCursorToEnd,
    dismissNotice: () => queue.dismissNotice(),
    reveal: (path) => void shell.reveal(path).catch(() => undefined),
    installEngine,
    changeSettings,
    pickOutputFolder,
    changePrefs: (fields) => {
      const merged = changePrefs(shell.storage, state.get().prefs, fields);
      patch({ prefs: merged, language: currentLanguage() });
    },
    openFeedback: (type, error) => patch({ feedback: error === undefined ? { type } : { type, error } }),
    closeFeedback: () => patch({ feedback: null }),
    sendFeedback: (feedback) => sendFeedback(shell.apiPost, feedback),
    systemDetails: details,
    openPreferences,
    closePreferences: () => patch({ preferencesOpen: false }),
    latestEngine: () => shell.ffmpegLatest(),
    openUrl: (url) => void shell.openUrl(url).catch(() => undefined),
    onDrag,
    onKey,
  };
}

// "reelwise.app" from "https://reelwise.app"; the text itself when it is not an address.
function hostOf(url: string): string {
  try {
    return new URL(url).host;
  } catch {
    return url;
  }
}
