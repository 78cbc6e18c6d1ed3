// A host whose engine runs follow a script: each run emits its lines as line events and then
// answers with a result (or rejects with a host error text). It records every call it gets.
import type { EngineHost, LineEvent, RunResult } from "../../src/conversion/engine-host";

export interface Script {
  lines?: string[];
  result?: Partial<RunResult>;
  error?: string;
  // Resolves when the run may end; lets a test act while a run is under way.
  until?: Promise<unknown>;
}

export interface RunCall {
  job: string;
  program: "ffmpeg" | "ffprobe";
  args: string[];
}

export type Scripter = (call: RunCall) => Script;

export function result(fields: Partial<RunResult> = {}): RunResult {
  return { code: 0, cancelled: false, stdout: "", stderr_tail: "", ...fields };
}

export function probeJson(fields: {
  duration?: number;
  size?: number;
  bitRate?: number;
  width?: number;
  height?: number;
  video?: string;
  audio?: string;
}): string {
  const streams = [];
  if (fields.video)
    streams.push({
      codec_type: "video",
      codec_name: fields.video,
      width: fields.width,
      height: fields.height,
    });
  if (fields.audio) streams.push({ codec_type: "audio", codec_name: fields.audio });
  return JSON.stringify({
    format: {
      duration: fields.duration === undefined ? undefined : fields.duration.toFixed(6),
      size: fields.size === undefined ? undefined : String(fields.size),
      bit_rate: fields.bitRate === undefined ? undefined : String(fields.bitRate),
    },
    streams,
  });
}

export class ScriptedHost implements EngineHost {
  readonly runs: RunCall[] = [];
  readonly cancels: string[] = [];
  readonly pauses: string[] = [];
  readonly reserved: string[] = [];
  readonly discarded: string[] = [];
  readonly dated: { source: string; output: string }[] = [];
  private listeners = new Set<(event: LineEvent) => void>();
  private active = new Map<string, () => void>();
  private cancelled = new Set<string>();
  private taken = new Set<string>();
  private handedOut = new Set<string>();

  constructor(private scripter: Scripter) {}

  get listenerCount(): number {
    return this.listeners.size;
  }

  // Names that already exist in a folder, as full paths.
  occupy(...paths: string[]): void {
    for (const path of paths) this.taken.add(path);
  }

  async runFfmpeg(job: string, program: "ffmpeg" | "ffprobe", args: string[]): Promise<RunResult> {
    const call = { job, program, args };
    this.runs.push(call);
    const script = this.scripter(call);
    if (script.error !== undefined) throw new Error(script.error);
    const cancelled = new Promise<void>((wake) => this.active.set(job, wake));
    await Promise.resolve();
    for (const line of script.lines ?? []) this.emit({ job, line });
    if (script.until) await Promise.race([script.until, cancelled]);
    this.active.delete(job);
    if (this.cancelled.delete(job)) return result({ code: null, cancelled: true });
    return result(script.result);
  }

  async cancelFfmpeg(job: string): Promise<void> {
    this.cancels.push(job);
    const wake = this.active.get(job);
    if (wake) {
      this.cancelled.add(job);
      wake();
    }
  }

  async pauseFfmpeg(job: string): Promise<void> {
    this.pauses.push(`pause ${job}`);
  }

  async resumeFfmpeg(job: string): Promise<void> {
    this.pauses.push(`resume ${job}`);
  }

  async uniquePath(dir: string, base: string, ext: string): Promise<string> {
    let path = `${dir}/${base}.${ext}`;
    // A name handed out and not yet discarded is taken, as in the desktop host.
    const taken = (candidate: string) => this.taken.has(candidate) || this.handedOut.has(candidate);
    for (let n = 1; taken(path); n += 1) path = `${dir}/${base} (${n}).${ext}`;
    this.reserved.push(path);
    this.handedOut.add(path);
    return path;
  }

  async discardOutput(path: string): Promise<void> {
    this.discarded.push(path);
    this.handedOut.delete(path);
  }

  async samplePath(ext: string): Promise<string> {
    return this.uniquePath("/samples", "sample", ext);
  }

  async keepFileDate(source: string, output: string): Promise<void> {
    this.dated.push({ source, output });
  }

  onLine(handler: (event: LineEvent) => void): () => void {
    this.listeners.add(handler);
    return () => this.listeners.delete(handler);
  }

  emit(event: LineEvent): void {
    for (const listener of [...this.listeners]) listener(event);
  }
}
