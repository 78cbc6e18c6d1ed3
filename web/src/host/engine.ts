// The engine host backed by the real bridge.
import { invoke, listen } from "./bridge";
import type { EngineHost, LineEvent, RunResult } from "../conversion/engine-host";

export const bridgeHost: EngineHost = {
  runFfmpeg: (job, program, args) => invoke<RunResult>("run_ffmpeg", { job, program, args }),
  cancelFfmpeg: (job) => invoke<null>("cancel_ffmpeg", { job }).then(() => undefined),
  pauseFfmpeg: (job) => invoke<null>("pause_ffmpeg", { job }).then(() => undefined),
  resumeFfmpeg: (job) => invoke<null>("resume_ffmpeg", { job }).then(() => undefined),
  uniquePath: (dir, base, ext) => invoke<string>("unique_path", { dir, base, ext }),
  discardOutput: (path) => invoke<null>("discard_output", { path }).then(() => undefined),
  samplePath: (ext) => invoke<string>("sample_path", { ext }),
  keepFileDate: (source, output) =>
    invoke<null>("keep_file_date", { source, output }).then(() => undefined),
  onLine: (handler) => listen<LineEvent>("ffmpeg-line", handler),
};
