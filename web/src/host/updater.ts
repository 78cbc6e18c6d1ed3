// The application updater and the restart after an update: the shell's `updater.*` and
// `process.restart` services.
import { invoke, listen } from "./bridge";
import type { UpdateRecord } from "./commands";

/**
 * A download's progress, in this order: one `start` with the announced size in bytes (null when
 * none was announced), one `progress` per piece with the bytes received since the last message,
 * and one `finish` once the whole installer has arrived.
 */
export type UpdateProgress =
  | { event: "start"; size: number | null }
  | { event: "progress"; bytes: number }
  | { event: "finish" };

type ProgressEvent = UpdateProgress & { handle: number };

/** Asks the service for a newer version: the update record, or null when there is none. */
export function checkForUpdate(): Promise<UpdateRecord | null> {
  return invoke("updater.check");
}

/**
 * Downloads, verifies and installs the update; resolves once the new version is in place (it runs
 * after restartApp). Progress messages of this update reach `onProgress` in order, from before
 * the call until it ends either way.
 */
export async function downloadAndInstall(
  update: UpdateRecord,
  onProgress: (progress: UpdateProgress) => void,
): Promise<void> {
  const unlisten = listen<ProgressEvent>("updater-progress", ({ handle, ...progress }) => {
    if (handle === update.handle) onProgress(progress);
  });
  try {
    await invoke("updater.download_and_install", { handle: update.handle });
  } finally {
    unlisten();
  }
}

/** Ends the program and starts it again: after an update, the new version. */
export async function restartApp(): Promise<void> {
  await invoke("process.restart");
}
