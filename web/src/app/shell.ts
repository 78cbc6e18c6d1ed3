// Everything the window needs from outside the page, gathered in one record so that tests can
// hand the window a stand-in. The app's own is made from the host modules.
import { appReporting, type AppReporting } from "../conversion/reporting";
import type { TextStore } from "../prefs";
import { appVersion, setWindowTitle } from "../host/app";
import { openFiles, pickFolder, type FileFilter } from "../host/dialog";
import { onFileDrag, type DragEvent } from "../host/drops";
import { bridgeHost } from "../host/engine";
import { ffmpegStatus, installFfmpeg } from "../host/install";
import { revealFile } from "../host/opener";
import type { EngineHost, EngineStatus, InstallProgress } from "../host/types";

export interface Shell {
  host: EngineHost;
  storage: TextStore;
  reporting: AppReporting;
  userAgent: string;
  // How many sound and picture files convert side by side.
  cores: number;
  ffmpegStatus(): Promise<EngineStatus>;
  installFfmpeg(onProgress: (progress: InstallProgress) => void): Promise<string>;
  appVersion(): Promise<string>;
  openFiles(filters: FileFilter[]): Promise<string[]>;
  /** The chosen folder, or null when the picker was cancelled. */
  pickFolder(): Promise<string | null>;
  reveal(path: string): Promise<void>;
  setTitle(title: string): Promise<void>;
  onFileDrag(handler: (event: DragEvent) => void): () => void;
}

export function appShell(): Shell {
  return {
    host: bridgeHost,
    storage: window.localStorage,
    reporting: appReporting,
    userAgent: navigator.userAgent,
    cores: Math.max(1, navigator.hardwareConcurrency || 1),
    ffmpegStatus,
    installFfmpeg,
    appVersion,
    openFiles: (filters) => openFiles({ filters, multiple: true }),
    pickFolder: () => pickFolder(),
    reveal: revealFile,
    setTitle: setWindowTitle,
    onFileDrag,
  };
}
