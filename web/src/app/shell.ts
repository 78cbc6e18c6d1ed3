// Everything the window needs from outside the page, gathered in one record so that tests can
// hand the window a stand-in. The real one is made from the bridge's modules in web/src/host.
import type { TextStore } from "../text-store";
import { appLinks, appVersion, coreCount, setWindowTitle } from "../host/program";
import type { AppLinks, FileFilter, UpdateRecord } from "../host/commands";
import { openFiles, pickFolder } from "../host/dialog";
import { onFileDrag, type DragEvent } from "../host/drops";
import { bridgeHost } from "../host/engine";
import { ffmpegLatest, ffmpegStatus, installFfmpeg } from "../host/install";
import { openUrl, revealFile } from "../host/opener";
import { apiPost } from "../host/service";
import {
  checkForUpdate,
  downloadAndInstall,
  restartApp,
  type UpdateProgress,
} from "../host/updater";
import type { EngineHost, EngineStatus, InstallProgress } from "../conversion/engine-host";
import type { Post } from "../service/feedback";

// The application updater's three calls.
export interface Updater {
  check(): Promise<UpdateRecord | null>;
  downloadAndInstall(
    update: UpdateRecord,
    onProgress: (progress: UpdateProgress) => void,
  ): Promise<void>;
  restart(): Promise<void>;
}

export interface Shell {
  // The engine commands: runs, cancels and output paths.
  engineHost: EngineHost;
  storage: TextStore;
  userAgent: string;
  // How many probes, and sound and picture conversions, run side by side: the computer's cores.
  coreCount(): Promise<number>;
  updater: Updater;
  ffmpegStatus(): Promise<EngineStatus>;
  ffmpegLatest(): Promise<string>;
  installFfmpeg(onProgress: (progress: InstallProgress) => void): Promise<string>;
  appVersion(): Promise<string>;
  appLinks(): Promise<AppLinks>;
  apiPost: Post;
  openUrl(url: string): Promise<void>;
  openFiles(filters: FileFilter[]): Promise<string[]>;
  /** The chosen folder, or null when the picker was cancelled. */
  pickFolder(): Promise<string | null>;
  reveal(path: string): Promise<void>;
  setTitle(title: string): Promise<void>;
  /** Resolves once what the page shows now has been drawn on screen (or could have been). */
  drawn(): Promise<void>;
  onFileDrag(handler: (event: DragEvent) => void): () => void;
}

export function bridgeShell(): Shell {
  return {
    engineHost: bridgeHost,
    storage: window.localStorage,
    userAgent: navigator.userAgent,
    coreCount,
    updater: { check: checkForUpdate, downloadAndInstall, restart: restartApp },
    ffmpegStatus,
    ffmpegLatest,
    installFfmpeg,
    appVersion,
    appLinks,
    apiPost,
    openUrl,
    openFiles: (filters) => openFiles({ filters, multiple: true }),
    pickFolder: () => pickFolder(),
    reveal: revealFile,
    setTitle: setWindowTitle,
    // The second animation frame comes after the frame that drew the present state. A window not
    // on screen gets no frames, so a second at most.
    drawn: () =>
      new Promise((resolve) => {
        requestAnimationFrame(() => requestAnimationFrame(() => resolve()));
        setTimeout(resolve, 1000);
      }),
    onFileDrag,
  };
}
