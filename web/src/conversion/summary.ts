// What each file will become, in words and with an expected size, before anything runs. It
// follows the argument builder closely so that the summary tells the truth about the run.
import { mark, t } from "../i18n/translate";
import {
  FIXED_QUALITY_CODECS,
  ICO_SIDE,
  audioKbpsFor,
  keptSeconds,
  sentAudioKbps,
  videoCodecKey,
  videoEncoder,
  videoKbpsFor,
  type HardwareEncoders,
} from "./args";
import { encoderLabel, noEncoders } from "./encoders";
import { cleanNameEnding } from "./name-ending";
import {
  CODEC_LABELS,
  WRITABLE,
  audioEncoderOf,
  canonicalExt,
  folderNameOf,
  kindOf,
  type Kind,
} from "./formats";
import type { ProbeRecord } from "./run";
import { formatTime, planFormats, resolveTarget, type ResolvedSettings } from "./settings";
import { isLossless, losslessKbps } from "./lossless-sound";
import { BYTES_PER_KBIT, predictedVideoKbps } from "./size-model";
import { roundHalfUp } from "./numbers";

export interface SummaryRow {
  label: string;
  value: string;
}

export interface SizeEstimate {
  bytes: number;
  // The size the user asked for rather than a prediction.
  target: boolean;
}

export interface Refusal {
  reason: string;
}

export interface OutputSummary {
  ext: string;
  fileName: string;
  folder: string | null;
  rows: SummaryRow[];
  estimate: SizeEstimate | null;
}

export type Summary = Refusal | OutputSummary;

export interface SummaryFile {
  name: string;
  from: string;
  probe: ProbeRecord | null;
}

const BYTES_PER_MB = 1_048_576;
const COPIED_SOUND_KBPS = 128;
const LOSSLESS_SOUND_KBPS = 1411;
const LEAST_VIDEO_KBPS = 100;
const QUALITY_FORMATS = ["jpg", "webp", "avif", "jxl"];
const FORMAT_ROWS: readonly [Kind, string][] = [
  ["video", mark("{format} video")],
  ["audio", mark("{format} audio")],
  ["image", mark("{format} image")],
];

// Everything a target branch reads.
interface Context {
  kind: Kind;
  target: string;
  probe: ProbeRecord | null;
  plan: ResolvedSettings;
  encoders: HardwareEncoders;
  seconds: number;
}

interface Outcome {
  rows: SummaryRow[];
  estimate: SizeEstimate | null;
}

export function summarize(
  file: SummaryFile,
  plan: ResolvedSettings,
  encoders: HardwareEncoders | null,
): Summary {
  const kind = kindOf(file.from) ?? "video";
  const ext = resolveTarget(planFormats(plan)[kind], file.from);
  const target = canonicalExt(ext);
  const format = target.toUpperCase();
  if (kind === "image" && !WRITABLE.image.includes(target))
    return {
      reason: t("An image can't become {format}. Pick an image format for images.", { format }),
    };
  if (kind === "audio" && !WRITABLE.audio.includes(target))
    return {
      reason: t("A sound file can't become {format}. Pick an audio format for audio files.", {
        format,
      }),
    };
  const { probe } = file;
  const seconds = probe ? keptSeconds(probe.duration, plan.trimStart, plan.trimEnd) : 0;
  const context = { kind, target, probe, plan, encoders: encoders ?? noEncoders, seconds };
  const { rows, estimate } = targetBranch(context);
  return {
    ext,
    fileName: `${outputBase(file.name, plan.suffix)}.${ext}`,
    folder: plan.outDir === null ? null : folderNameOf(plan.outDir),
    rows: [{ label: t("Format"), value: formatText(target) }, ...partRows(context), ...rows],
    estimate,
  };
}

function targetBranch(context: Context): Outcome {
  const { target } = context;
  if (WRITABLE.image.includes(target)) return imageTarget(context);
  if (WRITABLE.audio.includes(target)) return audioTarget(context);
  if (target === "gif" || target === "apng") return animationTarget(context);
  return videoTarget(context);
}

function formatText(target: string): string {
  const found = FORMAT_ROWS.find(([kind]) => WRITABLE[kind].includes(target));
  return t(found?.[1] ?? "{format} file", { format: target.toUpperCase() });
}

function partRows({ kind, probe, plan, seconds }: Context): SummaryRow[] {
  const { trimStart, trimEnd } = plan;
  if (kind === "image" || (trimStart <= 0 && trimEnd <= 0) || !probe || probe.duration <= 0)
    return [];
  const part = t("{start} to {end} ({length})", {
    start: formatTime(trimStart),
    end: formatTime(trimEnd > 0 ? trimEnd : probe.duration),
    length: formatTime(seconds),
  });
  return [{ label: t("Part"), value: part }];
}

function imageTarget({ kind, target, probe, plan }: Context): Outcome {
  const limit = target === "ico" ? ICO_SIDE : plan.image.maxSide;
  const parts = [
    kind === "video" ? t("first frame of the video") : "",
    probe ? pictureSizeText(probe.width, probe.height, limit) : "",
    QUALITY_FORMATS.includes(target) ? t("quality {n}", { n: plan.image.quality }) : t("lossless"),
  ];
  return { rows: [{ label: t("Picture"), value: joined(parts) }], estimate: null };
}

// Both sides fit in limit × limit, never enlarged.
function pictureSizeText(width: number, height: number, limit: number): string {
  if (width <= 0 || height <= 0) return "";
  const longest = Math.max(width, height);
  if (limit <= 0 || longest <= limit) return dimensions(width, height);
  const scale = limit / longest;
  const fitted = dimensions(roundHalfUp(width * scale), roundHalfUp(height * scale));
  return `${dimensions(width, height)} → ${fitted}`;
}

function audioTarget({ kind, target, probe, plan, seconds }: Context): Outcome {
  const chosen =
    kind === "audio" ? audioKbpsFor(plan.audio, seconds, probe?.kbps ?? 0) : plan.video.audioKbps;
  const kbps = sentAudioKbps(target, chosen);
  const lossless = isLossless(target);
  const label = codecLabel(audioEncoderOf(target));
  const rows = [
    ...(kind === "video"
      ? [{ label: t("Video"), value: t("removed, only the sound is kept") }]
      : []),
    { label: t("Audio"), value: lossless ? label : `${label}, ${kbps} kbps` },
  ];
  if (seconds <= 0) return { rows, estimate: null };
  const rate = lossless ? losslessKbps(target) : kbps;
  return {
    rows,
    estimate: {
      bytes: rate * BYTES_PER_KBIT * seconds,
      target: kind === "audio" && Boolean(plan.audio.targetMb),
    },
  };
}

function animationTarget({ plan }: Context): Outcome {
  const { fps, height } = plan.video;
  const text = t("{fps} fps, up to {height}p, no sound", {
    fps: fps || 12,
    height: height || 480,
  });
  return { rows: [{ label: t("Animation"), value: text }], estimate: null };
}

function videoTarget({ target, probe, plan, encoders, seconds }: Context): Outcome {
  const { video } = plan;
  const key = videoCodecKey(video, target);
  const copied = key === "copy";
  const hardware = encoderLabel(videoEncoder(key, encoders, plan.hardware));
  const size = probe ? outputPicture(probe.width, probe.height, video.height) : null;
  const videoParts = [
    copied ? t("unchanged (copied)") : codecLabel(key),
    hardware ? t("with {encoder}", { encoder: hardware }) : "",
    !copied && size ? size.text : "",
    !copied && video.fps > 0 ? `${video.fps} fps` : "",
  ];
  const soundKbps = videoSoundKbps(plan, target);
  const estimate =
    probe && seconds > 0
      ? videoEstimate({ key, probe, plan, seconds, soundKbps, size, hardware: hardware !== null })
      : null;
  return {
    rows: [
      { label: t("Video"), value: joined(videoParts) },
      { label: t("Audio"), value: videoSoundText(plan, target) },
    ],
    estimate,
  };
}

interface PictureSize {
  width: number;
  height: number;
  text: string;
}

// The height limit caps the height; the width follows, rounded to an even number.
function outputPicture(width: number, height: number, limit: number): PictureSize | null {
  if (width <= 0 || height <= 0) return null;
  if (limit <= 0 || limit >= height) return { width, height, text: dimensions(width, height) };
  const scaled = roundHalfUp((width * limit) / height / 2) * 2;
  return {
    width: scaled,
    height: limit,
    text: `${dimensions(width, height)} → ${dimensions(scaled, limit)}`,
  };
}

function videoSoundText(plan: ResolvedSettings, target: string): string {
  const { audio, audioKbps } = plan.video;
  if (audio === "none") return t("removed");
  if (audio === "copy") return t("unchanged (copied)");
  const label = codecLabel(audioEncoderOf(target));
  return `${label}, ${isLossless(target) ? t("lossless") : `${sentAudioKbps(target, audioKbps)} kbps`}`;
}

function videoSoundKbps(plan: ResolvedSettings, target: string): number {
  const { audio, audioKbps } = plan.video;
  if (audio === "none") return 0;
  if (audio === "copy") return COPIED_SOUND_KBPS;
  return isLossless(target) ? LOSSLESS_SOUND_KBPS : sentAudioKbps(target, audioKbps);
}

interface VideoSizeInput {
  key: string;
  probe: ProbeRecord;
  plan: ResolvedSettings;
  seconds: number;
  soundKbps: number;
  size: PictureSize | null;
  hardware: boolean;
}

function videoEstimate(input: VideoSizeInput): SizeEstimate | null {
  const { key, probe, plan, seconds, soundKbps, size, hardware } = input;
  const { video } = plan;
  const bytesAt = (videoKbps: number) => (videoKbps + soundKbps) * BYTES_PER_KBIT * seconds;
  const fixedQuality = FIXED_QUALITY_CODECS.includes(key);
  if (video.rate === "size" && key !== "copy" && !fixedQuality) {
    const kbps = videoKbpsFor(video.targetMb, seconds, soundKbps, probe.kbps);
    const unlowered = videoKbpsFor(video.targetMb, seconds, soundKbps, 0);
    return kbps === unlowered
      ? { bytes: video.targetMb * BYTES_PER_MB, target: true }
      : { bytes: bytesAt(kbps), target: false };
  }
  if (key === "copy") {
    if (probe.kbps <= 0) return null;
    return {
      bytes: bytesAt(Math.max(probe.kbps - COPIED_SOUND_KBPS, LEAST_VIDEO_KBPS)),
      target: false,
    };
  }
  if (!size) return null;
  const predicted = predictedVideoKbps(size.width, size.height, video.crf, key, hardware);
  const kbps =
    probe.kbps > 0 && !fixedQuality
      ? Math.min(predicted, Math.max(probe.kbps - soundKbps, LEAST_VIDEO_KBPS))
      : predicted;
  return { bytes: bytesAt(kbps), target: false };
}

function codecLabel(key: string): string {
  return t(CODEC_LABELS[key] ?? key);
}

function dimensions(width: number, height: number): string {
  return `${width}×${height}`;
}

function joined(parts: string[]): string {
  return parts.filter((part) => part !== "").join(", ");
}

// The output's base name: the file name without its last extension, then the name ending. The
// ending is cleaned here, where every name is built, so that one holding a folder separator
// cannot put an output outside its folder.
export function outputBase(name: string, suffix: string): string {
  const dot = name.lastIndexOf(".");
  return (dot < 0 ? name : name.slice(0, dot)) + cleanNameEnding(suffix);
}
