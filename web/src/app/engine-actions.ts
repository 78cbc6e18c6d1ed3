// The window's engine: asked for at start, installed from the setup screen or the About tab, and
// once ready, tested for hardware encoders and handed the files that waited for it. With the
// engine ready, Convert can start and the checks for a newer version of Reelwise begin.
import { detectEncoders } from "../conversion/encoders";
import type { InstallProgress } from "../conversion/engine-host";
import type { AppReporting } from "../conversion/reporting";
import type { VersionUpdate } from "./version-update";
import type { WindowContext } from "./window-state";

export interface EngineActions {
  start(): Promise<void>;
  installEngine(onProgress: (progress: InstallProgress) => void): Promise<void>;
  latestEngine(): Promise<string>;
}

export interface StartUp {
  // The application version, asked once as the front end loads; null when the shell failed.
  version: Promise<string | null>;
  reporting: AppReporting;
  versionUpdate: VersionUpdate;
}

export function engineActions(
  { shell, patch, queue, platform, unprobed, knowEngine }: WindowContext,
  { version, reporting, versionUpdate }: StartUp,
): EngineActions {
  async function start(): Promise<void> {
    // The converter is drawn first: starting the engine's programs to ask for their versions
    // takes the processor for a while, and the window should not wait for them to show.
    const drawn = shell.drawn();
    const status = drawn
      .then(() => shell.ffmpegStatus())
      .then(
        (answer) => answer,
        () => null,
      );
    // The version and the service's links are shown only in dialogs. They are filled in once the
    // converter is on screen: answered sooner, they would have it drawn twice before its first frame.
    void Promise.all([version, drawn]).then(
      ([appVersion]) => appVersion !== null && patch({ appVersion }),
    );
    Promise.all([shell.appLinks(), drawn]).then(
      ([{ service, engine_project }]) =>
        patch({ links: { service, engineProject: engine_project } }),
      () => undefined,
    );
    reporting.startUp();
    const answer = await status;
    if (answer === null || answer.source === "missing") patch({ engine: "missing" });
    else {
      patch({
        engineSource: answer.source,
        engineVersion: answer.source === "app" ? answer.version : null,
      });
      engineReady();
    }
    knowEngine();
  }

  function engineReady(): void {
    patch({ engine: "ready" });
    versionUpdate.startChecks();
    // The encoder tests start engine processes; they wait until the converter is on screen, so
    // that drawing it does not share the processor with them.
    shell
      .drawn()
      .then(() => detectEncoders(shell.engineHost, platform))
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

  return { start, installEngine, latestEngine: () => shell.ffmpegLatest() };
}
