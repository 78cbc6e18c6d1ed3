// The main window's state and everything the user can do in it. Views render this state and call
// these actions; nothing here draws. The actions come in groups, each in a file named for it.
import { noEncoders } from "../conversion/encoders";
import { createQueue, type Queue } from "../conversion/queue";
import { modeLabel, resolvePlan } from "../conversion/settings";
import { loadSettings } from "../conversion/stored-settings";
import { createStore, type Store } from "../conversion/store";
import { applyLanguage } from "../i18n/current";
import { platformOf, type Platform } from "../platform";
import { loadPrefs } from "../prefs";
import { createAppReporting } from "../service/app-reporting";
import { systemDetails } from "../service/system-details";
import { dialogActions, type DialogActions } from "./dialog-actions";
import { engineActions, type EngineActions } from "./engine-actions";
import { createItemFeed, type ItemFeed } from "./item-feed";
import { keyActions, type KeyActions } from "./key-actions";
import { NO_LINKS } from "./links";
import { listActions, type ListActions } from "./list-actions";
import { runActions, type RunActions } from "./run-actions";
import { windowTitle } from "./run-texts";
import { noSelection } from "./selection";
import { settingsActions, type SettingsActions } from "./settings-actions";
import type { Shell } from "./shell";
import { createVersionUpdate, type VersionUpdate } from "./version-update";
import type { WindowContext, WindowState } from "./window-state";

export interface AppWindow
  extends EngineActions, ListActions, RunActions, SettingsActions, DialogActions, KeyActions {
  state: Store<WindowState>;
  versionUpdate: VersionUpdate;
  queue: Queue;
  feed: ItemFeed;
  platform: Platform;
}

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
    links: NO_LINKS,
  });
  const platform = platformOf(shell.userAgent);
  // Asked once, as the front end loads; usage events carry null when it failed.
  const version = shell.appVersion().then(
    (text) => text,
    () => null,
  );
  const details = (error?: string): string => {
    const current = state.get();
    return systemDetails(
      { ...current, platform, userAgent: shell.userAgent, mode: modeLabel(current.settings) },
      error,
    );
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
  const queue = createQueue({ host: shell.engineHost, reporting, cores: () => cores });
  const feed = createItemFeed(queue.store);
  const versionUpdate = createVersionUpdate(shell.updater, shell.storage);

  let knowEngine = () => undefined as void;
  const engineKnown = new Promise<void>((resolve) => (knowEngine = resolve));
  const context: WindowContext = {
    shell,
    state,
    queue,
    platform,
    patch: (fields) => state.update((current) => ({ ...current, ...fields })),
    items: () => queue.store.get().items,
    busy: () => queue.store.get().converting,
    cores: () => cores,
    unprobed: new Set(),
    engineKnown,
    knowEngine: () => knowEngine(),
  };

  let title = "Reelwise";
  queue.store.subscribe((queueState) => {
    const next = windowTitle(queueState);
    if (next === title) return;
    title = next;
    shell.setTitle(next).catch(() => undefined);
  });

  const list = listActions(context);
  const run = runActions(context);
  const dialogs = dialogActions(context, details);
  return {
    state,
    versionUpdate,
    queue,
    feed,
    platform,
    ...engineActions(context, { version, reporting, versionUpdate }),
    ...list,
    ...run,
    ...settingsActions(context),
    ...dialogs,
    ...keyActions(context, list, run, dialogs),
  };
}
