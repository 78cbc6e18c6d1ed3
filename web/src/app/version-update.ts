// Updates of Reelwise itself, as the update banner offers them: checked 5 seconds after the engine
// is first ready (when the converter appears) and every 6 hours after that, a failed check showing
// nothing; put off with Later for that version; or downloaded, installed and restarted into. The
// offer lives here rather than in the banner, so a banner rebuilt in a new language keeps it and
// the schedule does not start over.
import { errorText } from "../error-text";
import { createStore, type Store } from "../conversion/store";
import type { UpdateRecord } from "../host/commands";
import type { TextStore } from "../text-store";
import type { Updater } from "./shell";
import {
  advance,
  CHECK_EVERY_MS,
  DISMISSED_KEY,
  FIRST_CHECK_MS,
  type Download,
} from "./update-offer";

export interface VersionUpdateState {
  // The newer version the checks found; null until one is found.
  update: UpdateRecord | null;
  // The download under way; null when none runs.
  download: Download | null;
  // Why the last install failed; empty when it did not.
  error: string;
  // The version put off with Later.
  dismissed: string;
}

export interface VersionUpdate {
  state: Store<VersionUpdateState>;
  // Starts the checks; later calls change nothing.
  startChecks(): void;
  later(): void;
  install(): Promise<void>;
}

export function createVersionUpdate(updater: Updater, storage: TextStore): VersionUpdate {
  const state = createStore<VersionUpdateState>({
    update: null,
    download: null,
    error: "",
    dismissed: readDismissed(storage),
  });
  const patch = (fields: Partial<VersionUpdateState>) =>
    state.update((current) => ({ ...current, ...fields }));
  let checking = false;

  function check(): void {
    updater.check().then(
      (found) => found && patch({ update: found }),
      () => undefined,
    );
  }

  function startChecks(): void {
    if (checking) return;
    checking = true;
    setTimeout(check, FIRST_CHECK_MS);
    setInterval(check, CHECK_EVERY_MS);
  }

  function later(): void {
    const { update } = state.get();
    if (update === null) return;
    try {
      storage.setItem(DISMISSED_KEY, update.version);
    } catch {
      // Without storage the choice lasts until the program ends.
    }
    patch({ dismissed: update.version });
  }

  async function install(): Promise<void> {
    const { update } = state.get();
    if (update === null) return;
    let progress: Download = { size: 0, received: 0 };
    patch({ error: "", download: progress });
    try {
      await updater.downloadAndInstall(update, (message) => {
        progress = advance(progress, message);
        patch({ download: progress });
      });
      await updater.restart();
    } catch (failure) {
      patch({ download: null, error: errorText(failure) });
    }
  }

  return { state, startChecks, later, install };
}

function readDismissed(storage: TextStore): string {
  try {
    return storage.getItem(DISMISSED_KEY) ?? "";
  } catch {
    return "";
  }
}
