// The engine installer's host commands.
import { invoke, listen } from "./bridge";
import type { EngineStatus, InstallProgress } from "../conversion/engine-host";

export function ffmpegStatus(): Promise<EngineStatus> {
  return invoke("ffmpeg_status");
}

/** The newest engine version the service offers. */
export function ffmpegLatest(): Promise<string> {
  return invoke("ffmpeg_latest");
}

/**
 * Installs the engine and resolves with the installed version. Listens to `ffmpeg-install` from
 * before the call until it ends, either way, handing every progress record to `onProgress`.
 */
export async function installFfmpeg(
  onProgress: (progress: InstallProgress) => void,
): Promise<string> {
  const unlisten = listen<InstallProgress>("ffmpeg-install", ({ received, total, step }) =>
    onProgress({ received, total, step }),
  );
  try {
    return await invoke("install_ffmpeg");
  } finally {
    unlisten();
  }
}
