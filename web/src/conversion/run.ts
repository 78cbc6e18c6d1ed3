// The front end's layer over engine runs: one line listener per job, the media probe, the
// progress parser and the conversion call. Every process goes through the host it is given.
import { errorText } from "../error-text";
import { isRecord, parseRecord } from "../json-record";
import type { EngineHost, RunResult } from "./engine-host";
import { literalNameArgs } from "./literal-name";
import type { SourceTracks } from "./tracks";

export type Program = "ffmpeg" | "ffprobe";

export interface ProbeRecord {
  duration: number;
  size: number;
  kbps: number;
  width: number;
  height: number;
  video: string | null;
  audio: string | null;
  /** Absent when the engine could not read the file. */
  tracks?: SourceTracks;
}

export type ConvertOutcome =
  { outcome: "done" } | { outcome: "cancelled" } | { outcome: "failed"; message: string };

export const unknownProbe: ProbeRecord = Object.freeze({
  duration: 0,
  size: 0,
  kbps: 0,
  width: 0,
  height: 0,
  video: null,
  audio: null,
});

// The probe command line before the file path.
export const PROBE_ARGS = [
  "-v",
  "error",
  "-print_format",
  "json",
  "-show_entries",
  "format=duration,size,bit_rate:stream=codec_type,codec_name,width,height,bit_rate",
];

// Probes and encoder tests share this counter; conversions run under their item's id instead.
let jobCounter = 0;

export function nextJobId(): string {
  jobCounter += 1;
  return `job-${jobCounter}`;
}

// Runs one engine program. The listener is attached before the run starts and detached when it
// ends, whether the host answered with a result or an error.
export async function runEngine(
  host: EngineHost,
  program: Program,
  args: string[],
  onLine?: (line: string) => void,
  job: string = nextJobId(),
): Promise<RunResult> {
  const unlisten = onLine
    ? host.onLine((event) => {
        if (event.job === job) onLine(event.line);
      })
    : undefined;
  try {
    return await host.runFfmpeg(job, program, args);
  } finally {
    unlisten?.();
  }
}

// Never fails: anything the engine cannot read yields the record of zeros and nulls. A caller that
// may have to cancel the probe gives its job id.
export async function probeFile(
  host: EngineHost,
  path: string,
  job: string = nextJobId(),
): Promise<ProbeRecord> {
  try {
    const result = await runEngine(
      host,
      "ffprobe",
      [...PROBE_ARGS, ...literalNameArgs(path), path],
      undefined,
      job,
    );
    return probeRecordOf(result.stdout);
  } catch {
    return { ...unknownProbe };
  }
}

function probeRecordOf(stdout: string): ProbeRecord {
  const parsed = stdout.trim() === "" ? {} : parseRecord(stdout);
  if (parsed === null) return { ...unknownProbe };
  const { format, streams } = parsed;
  const fields = isRecord(format) ? format : {};
  const list = Array.isArray(streams) ? streams.filter(isRecord) : [];
  const video = list.find((stream) => stream.codec_type === "video");
  const audio = list.find((stream) => stream.codec_type === "audio");
  return {
    duration: leadingNumber(fields.duration),
    size: wholeNumber(fields.size),
    kbps: Math.floor(wholeNumber(fields.bit_rate) / 1000 + 0.5),
    width: wholeNumber(video?.width),
    height: wholeNumber(video?.height),
    video: textOrNull(video?.codec_name),
    audio: textOrNull(audio?.codec_name),
    ...(Array.isArray(streams) ? { tracks: tracksOf(list) } : {}),
  };
}

function tracksOf(streams: Record<string, unknown>[]): SourceTracks {
  return {
    sound: streams.filter((stream) => stream.codec_type === "audio").length,
    subtitles: streams
      .filter((stream) => stream.codec_type === "subtitle")
      .map((stream) => textOrNull(stream.codec_name) ?? ""),
  };
}

// The engine writes "12.345000"; only the leading decimal number counts.
function leadingNumber(value: unknown): number {
  if (typeof value === "number") return Number.isFinite(value) ? value : 0;
  if (typeof value !== "string") return 0;
  const match = /^\d+(\.\d+)?/.exec(value.trim());
  return match ? Number(match[0]) : 0;
}

function wholeNumber(value: unknown): number {
  const number = typeof value === "string" && value.trim() !== "" ? Number(value) : value;
  return typeof number === "number" && Number.isFinite(number) ? number : 0;
}

function textOrNull(value: unknown): string | null {
  return typeof value === "string" ? value : null;
}

const progressLine = /^out_time_(?:us|ms)=(\d+)/;

// The engine writes microseconds under both keys.
export function progressOf(line: string, seconds: number): number | null {
  const match = progressLine.exec(line);
  if (!match || !(seconds > 0)) return null;
  return Math.min(99, (Number(match[1]) / 1_000_000 / seconds) * 100);
}

// Runs one conversion under the given job id. A failing host call is a failure like any other,
// carrying the host's text, so the caller handles every way a run can end in one place.
export async function convertFile(
  host: EngineHost,
  job: string,
  args: string[],
  seconds: number,
  onPercent: (pct: number) => void,
): Promise<ConvertOutcome> {
  let result: RunResult;
  try {
    result = await runEngine(
      host,
      "ffmpeg",
      args,
      (line) => {
        const pct = progressOf(line, seconds);
        if (pct !== null) onPercent(pct);
      },
      job,
    );
  } catch (error) {
    return { outcome: "failed", message: errorText(error) };
  }
  if (result.cancelled) return { outcome: "cancelled" };
  if (result.code !== 0) return { outcome: "failed", message: failureMessage(result) };
  onPercent(100);
  return { outcome: "done" };
}

function failureMessage(result: RunResult): string {
  const lines = result.stderr_tail.split("\n").filter((line) => line.trim() !== "");
  return lines.at(-1) ?? `ffmpeg exited with code ${result.code}`;
}

// Cancelling is not awaited: the cancelled run reports itself through its own result. A refused
// cancel is a fault of ours, so it shows in the console rather than vanishing.
export function cancelJob(host: EngineHost, job: string): void {
  host.cancelFfmpeg(job).catch((error: unknown) => console.error("cancel_ffmpeg refused:", error));
}

export function reserveOutput(
  host: EngineHost,
  dir: string,
  base: string,
  ext: string,
): Promise<string> {
  return host.uniquePath(dir, base, ext);
}

// The output's date is a courtesy: a refusal shows in the console and the output stays as it is.
export async function keepFileDate(
  host: EngineHost,
  source: string,
  output: string,
): Promise<void> {
  await host
    .keepFileDate(source, output)
    .catch((error: unknown) => console.error("keep_file_date refused:", error));
}

// Removing a partial output is best effort and never waited for; a refusal shows in the console.
export function discardOutput(host: EngineHost, path: string): void {
  host
    .discardOutput(path)
    .catch((error: unknown) => console.error("discard_output refused:", error));
}
