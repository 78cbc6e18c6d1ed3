// "Same look" compression: before a video is encoded, a few short samples spread over it are
// encoded at several quality numbers and each is measured against the source with the engine's
// SSIM filter. The highest quality number (the smallest file) whose worst sample still scores at
// or above the threshold is the one the whole file is encoded with.
import { buildArgs } from "./args";
import type { EngineHost } from "./engine-host";
import { decimal } from "./numbers";
import {
  planOutput,
  type EncodedVideo,
  type OutputPlan,
  type ProbedRequest,
  type VideoOutput,
} from "./output-plan";
import { discardOutput, runEngine } from "./run";
import type { ResolvedSettings } from "./settings";
import { BYTES_PER_KBIT } from "./size-model";
import { noTracks } from "./tracks";

// SSIM (1 is identical) of 0.98 and above is the usual mark for a difference too small for most
// people to notice at normal viewing distance. Measured on the engine's moving test pattern at
// 640×360, x264 scores 0.992 at quality 26, 0.983 at 30, 0.975 at 34 and 0.964 at 38, so the mark
// falls where fine lines start to soften. A sample's score is the mean over its frames; the worst
// sample decides, so one busy scene is never given up for easy ones.
export const SAME_LOOK_SSIM = 0.98;

// The quality numbers tried, on the settings' x264-like scale; each encoder maps it to its own.
const QUALITIES: readonly number[] = [16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36, 38, 40];

const SAMPLE_SECONDS = 2;
// Where the samples start, as fractions of the length: away from the very start and end, where
// titles and fades make a video easier than its middle.
const SAMPLE_AT: readonly number[] = [1 / 6, 1 / 2, 5 / 6];

export type LookOutcome =
  | { found: true; crf: number; score: number }
  // No quality number both looks the same and makes the file smaller: the file is encoded at the
  // fallback quality of the plan.
  | { found: false; crf: number };

/**
 * What the search works on: the source, what the whole file's plan was made from, and how to ask
 * whether to go on.
 */
export interface LookSearch {
  host: EngineHost;
  job: string;
  input: string;
  request: ProbedRequest;
  /** Resolves false when the run is being stopped; waits while it is paused. */
  proceed(): Promise<boolean>;
}

/** The plan of a video that is encoded, not copied. */
export type LookPlan = VideoOutput & { video: EncodedVideo };

/** Whether a plan waits for the search to decide its quality. */
export function comparesLooks(plan: OutputPlan): plan is LookPlan {
  return plan.form === "video" && !plan.video.copy && plan.video.rate.by === "look";
}

/** The plan encoded at the quality the search decided. */
export function withLook(plan: LookPlan, look: LookOutcome): LookPlan {
  return { ...plan, video: { ...plan.video, rate: { by: "quality", crf: look.crf } } };
}

/** The quality found, or null when the run was stopped during the search. */
export async function findSameLook(search: LookSearch): Promise<LookOutcome | null> {
  const { request } = search;
  const fallback = request.settings.video.crf;
  const { duration, kbps } = request.source;
  const samples = sampleStarts(duration).map((start) => ({ start, score: 1 }));
  let low = 0;
  let high = QUALITIES.length - 1;
  let best: { crf: number; score: number; bytes: number } | null = null;
  while (low <= high) {
    const middle = Math.floor((low + high) / 2);
    const crf = QUALITIES[middle];
    const measured = await measure(search, crf, samples);
    if (measured === null) return null;
    if (measured.score >= SAME_LOOK_SSIM) {
      best = { crf, ...measured };
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  const sourceBytes = kbps * BYTES_PER_KBIT * samples.length * sampleLength(duration);
  if (best === null || (sourceBytes > 0 && best.bytes >= sourceBytes))
    return { found: false, crf: fallback };
  return { found: true, crf: best.crf, score: best.score };
}

function sampleLength(duration: number): number {
  return Math.min(SAMPLE_SECONDS, duration);
}

// A short video is measured once, from its start.
function sampleStarts(duration: number): number[] {
  if (duration < SAMPLE_SECONDS * SAMPLE_AT.length * 2) return [0];
  return SAMPLE_AT.map((at) => Math.floor(duration * at * 10) / 10);
}

interface Sample {
  start: number;
  /** Its score at the last quality number it was measured at. */
  score: number;
}

interface Measured {
  /** The worst sample's score; below the mark, the first sample found below it. */
  score: number;
  /** The samples' bytes together; only whole when every sample met the mark. */
  bytes: number;
}

// The samples go worst first: the one that scored lowest so far is the likeliest to fall below the
// mark, and once one does, the quality number is out and the others need not be encoded.
async function measure(
  search: LookSearch,
  crf: number,
  samples: Sample[],
): Promise<Measured | null> {
  samples.sort((a, b) => a.score - b.score);
  let score = 1;
  let bytes = 0;
  for (const sample of samples) {
    const measured = await encodeSample(search, crf, sample.start);
    if (measured === null) return null;
    sample.score = measured.score;
    score = Math.min(score, measured.score);
    bytes += measured.bytes;
    if (score < SAME_LOOK_SSIM) break;
  }
  return { score, bytes };
}

async function encodeSample(
  search: LookSearch,
  crf: number,
  start: number,
): Promise<{ score: number; bytes: number } | null> {
  const { host, job, input, request } = search;
  const length = sampleLength(request.source.duration);
  const output = await host.samplePath(request.to);
  try {
    if (!(await search.proceed())) return null;
    const plan = planOutput({
      ...request,
      settings: sampleSettings(request.settings, crf, start, length),
      source: { ...request.source, tracks: noTracks },
    });
    const encoded = await runEngine(
      host,
      "ffmpeg",
      buildArgs({ input, output, plan }),
      undefined,
      job,
    );
    if (encoded.cancelled || !(await search.proceed())) return null;
    if (encoded.code !== 0) throw new Error(lastLine(encoded.stderr_tail));
    const comparing = compareArgs(input, output, start, length);
    const compared = await runEngine(host, "ffmpeg", comparing, undefined, job);
    if (compared.cancelled) return null;
    const score = ssimOf(compared.stderr_tail);
    if (compared.code !== 0 || score === null) throw new Error(lastLine(compared.stderr_tail));
    return { score, bytes: writtenBytes(encoded.stdout) };
  } finally {
    discardOutput(host, output);
  }
}

// The sample is encoded exactly as the whole file would be, for its few seconds and without sound.
function sampleSettings(
  settings: ResolvedSettings,
  crf: number,
  start: number,
  length: number,
): ResolvedSettings {
  return {
    ...settings,
    sameLook: false,
    keepMetadata: false,
    trimStart: start,
    trimEnd: start + length,
    video: { ...settings.video, rate: "quality", crf, audio: "none" },
  };
}

// The sample is scaled to the source's size first, in case the encode had to change it by a pixel.
export function compareArgs(
  input: string,
  sample: string,
  start: number,
  length: number,
): string[] {
  return [
    "-hide_banner",
    "-nostdin",
    "-nostats",
    "-ss",
    decimal(start),
    "-t",
    decimal(length),
    "-i",
    input,
    "-i",
    sample,
    "-lavfi",
    "[1:v][0:v]scale2ref[sample][source];[sample][source]ssim",
    "-f",
    "null",
    "-",
  ];
}

const SSIM_LINE = /SSIM Y:.* All:([0-9.]+)/;

export function ssimOf(stderr: string): number | null {
  const match = SSIM_LINE.exec(stderr);
  return match ? Number(match[1]) : null;
}

// The engine's last progress report tells how many bytes it wrote, trailer included.
function writtenBytes(progress: string): number {
  const sizes = [...progress.matchAll(/^total_size=(\d+)$/gm)];
  return Number(sizes.at(-1)?.[1] ?? 0);
}

function lastLine(text: string): string {
  return (
    text
      .split("\n")
      .filter((line) => line.trim() !== "")
      .at(-1) ?? "the sample could not be measured"
  );
}
