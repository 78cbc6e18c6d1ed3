// The engine host backed by the real bridge.
import { invoke, listen } from "./bridge";
import type { EngineHost, LineEvent } from "../conversion/engine-host";

export const bridgeHost: EngineHost = {
  runFfmpeg: (job, program, args) => invoke("run_ffmpeg", { job, program, args }),
  cancelFfmpeg: (job) => invoke("cancel_ffmpeg", { job }).then(() => undefined),
  pauseFfmpeg: (job) => invoke("pause_ffmpeg", { job }).then(() => undefined),
  resumeFfmpeg: (job) => invoke("resume_ffmpeg", { job }).then(() => undefined),
  uniquePath: (dir, base, ext) => invoke("unique_path", { dir, base, ext }),
  discardOutput: (path) => invoke("discard_output", { path }).then(() => undefined),
  samplePath: (ext) => invoke("sample_path", { ext }),
  keepFileDate: (source, output) =>
    invoke("keep_file_date", { source, output }).then(() => undefined),
  onLine: (handler) => listen<LineEvent>("ffmpeg-line", handler),
};
