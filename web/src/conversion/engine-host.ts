// What the conversion layer needs from the host to run and install the engine, and the records
// that come back over the bridge, with the keys the host sends. The host modules implement this.
export interface RunResult {
  code: number | null;
  cancelled: boolean;
  stdout: string;
  stderr_tail: string;
}

export interface LineEvent {
  job: string;
  line: string;
}

export interface EngineStatus {
  source: "app" | "system" | "missing";
  version: string | null;
}

export interface InstallProgress {
  received: number;
  total: number;
  step: string;
}

// What the conversion modules call on the host to run the engine; the app passes the real bridge,
// tests pass a scripted or process-backed stand-in.
export interface EngineHost {
  runFfmpeg(job: string, program: "ffmpeg" | "ffprobe", args: string[]): Promise<RunResult>;
  cancelFfmpeg(job: string): Promise<void>;
  // Stops a running job's engine where it is, or lets it go on.
  pauseFfmpeg(job: string): Promise<void>;
  resumeFfmpeg(job: string): Promise<void>;
  uniquePath(dir: string, base: string, ext: string): Promise<string>;
  discardOutput(path: string): Promise<void>;
  // A fresh path for a sample encode, in a private folder of the host's; discarded like an output.
  samplePath(ext: string): Promise<string>;
  // Gives an output handed out by `uniquePath` the modification time of its source.
  keepFileDate(source: string, output: string): Promise<void>;
  onLine(handler: (event: LineEvent) => void): () => void;
}
