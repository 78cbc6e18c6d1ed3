// What each file will become, in words and with an expected size, before anything runs. It reads
// the same output plan as the argument builder, so the summary tells the truth about the run.
import { mark, t } from "../i18n/translate";
import { encoderLabel, noEncoders, type HardwareEncoders } from "./encoders";
import { outputBase } from "./name-ending";
import { CODEC_LABELS, WRITABLE, canonicalExt, folderNameOf, kindOf, type Kind } from "./formats";
import {
  planOutput,
  type AnimationOutput,
  type OutputPlan,
  type SoundOutput,
  type SoundPlan,
  type StillOutput,
  type VideoOutput,
} from "./output-plan";
import type { ProbeRecord } from "./run";
import { formatTime, planFormats, resolveTarget, type ResolvedSettings } from "./settings";
import { BYTES_PER_KBIT, predictedVideoKbps } from "./size-model";
import type { TrackPlan } from "./tracks";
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
  /** What of the source the output leaves out, when it cannot hold everything. */
  note: string | null;
}

export type Summary = Refusal | OutputSummary;

export interface SummaryFile {
  name: string;
  from: string;
  probe: ProbeRecord | null;
}

const COPIED_SOUND_KBPS = 128;
const LEAST_VIDEO_KBPS = 100;
const FORMAT_ROWS: readonly [Kind, string][] = [
  ["video", mark("{format} video")],
  ["audio", mark("{format} audio")],
  ["image", mark("{format} image")],
];

// Everything the words for a plan read besides the plan itself.
interface Context {
  kind: Kind;
  probe: ProbeRecord | null;
  settings: ResolvedSettings;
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
  const output = planOutput({
    from: file.from,
    to: ext,
    settings: plan,
    encoders: encoders ?? noEncoders,
    source: probe,
  });
  const context = { kind, probe, settings: plan };
  const { rows, estimate } = formWords(output, context);
  return {
    ext,
    fileName: `${outputBase(file.name, plan.suffix)}.${ext}`,
    folder: plan.outDir === null ? null : folderNameOf(plan.outDir),
    rows: [
      { label: t("Format"), value: formatText(target) },
      ...partRows(output, context),
      ...rows,
      ...trackRows(output),
    ],
    estimate,
    note: leftOutNote(output, format),
  };
}

// Shown only for a source with more than the usual one sound track, or with subtitles.
function trackRows(output: OutputPlan): SummaryRow[] {
  if (output.form !== "video" && output.form !== "sound") return [];
  const { sound, soundLeftOut, subtitles } = output.tracks;
  const keptSubtitles = subtitles.filter((codec) => codec !== null).length;
  return [
    ...(sound + soundLeftOut > 1
      ? [{ label: t("Sound tracks"), value: countText(sound, sound + soundLeftOut) }]
      : []),
    ...(subtitles.length > 0
      ? [{ label: t("Subtitles"), value: countText(keptSubtitles, subtitles.length) }]
      : []),
  ];
}

function countText(kept: number, all: number): string {
  return kept === all ? String(all) : t("{kept} of {all}", { kept, all });
}

const SUBTITLE_NOTES = {
  pictures: mark("{format} can't hold picture subtitles, so they are left out."),
  all: mark("{format} can't hold subtitles, so they are left out."),
} as const;

function leftOutNote(output: OutputPlan, format: string): string | null {
  if (output.form !== "video" && output.form !== "sound") return null;
  const { soundLeftOut, subtitlesLeftOut } = output.tracks;
  const notes = [
    soundLeftOut > 0
      ? t("{format} holds one sound track, so the others are left out.", { format })
      : "",
    subtitlesLeftOut ? t(SUBTITLE_NOTES[subtitlesLeftOut], { format }) : "",
  ].filter((note) => note !== "");
  return notes.length > 0 ? notes.join(" ") : null;
}

function formWords(output: OutputPlan, context: Context): Outcome {
  switch (output.form) {
    case "still":
      return stillWords(output, context);
    case "sound":
      return soundWords(output, context);
    case "animation":
      return animationWords(output);
    case "video":
      return videoWords(output, context);
  }
}

function formatText(target: string): string {
  const found = FORMAT_ROWS.find(([kind]) => WRITABLE[kind].includes(target));
  return t(found?.[1] ?? "{format} file", { format: target.toUpperCase() });
}

function partRows({ seconds }: OutputPlan, { kind, probe, settings }: Context): SummaryRow[] {
  const { trimStart, trimEnd } = settings;
  if (kind === "image" || (trimStart <= 0 && trimEnd <= 0) || !probe || probe.duration <= 0)
    return [];
  const part = t("{start} to {end} ({length})", {
    start: formatTime(trimStart),
    end: formatTime(trimEnd > 0 ? trimEnd : probe.duration),
    length: formatTime(seconds),
  });
  return [{ label: t("Part"), value: part }];
}

function stillWords({ side, quality }: StillOutput, { kind, probe }: Context): Outcome {
  const parts = [
    kind === "video" ? t("first frame of the video") : "",
    probe ? pictureSizeText(probe.width, probe.height, side) : "",
    quality === null ? t("lossless") : t("quality {n}", { n: quality }),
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

function soundWords({ sound, seconds, goal }: SoundOutput, { kind }: Context): Outcome {
  const label = codecLabel(sound.encoder);
  const rows = [
    ...(kind === "video"
      ? [{ label: t("Video"), value: t("removed, only the sound is kept") }]
      : []),
    { label: t("Audio"), value: sound.lossless ? label : `${label}, ${sound.kbps} kbps` },
  ];
  if (seconds <= 0) return { rows, estimate: null };
  return {
    rows,
    estimate: { bytes: sound.kbps * BYTES_PER_KBIT * seconds, target: goal !== null },
  };
}

function animationWords({ fps, height }: AnimationOutput): Outcome {
  const text = t("{fps} fps, up to {height}p, no sound", { fps, height });
  return { rows: [{ label: t("Animation"), value: text }], estimate: null };
}

function videoWords(output: VideoOutput, { probe }: Context): Outcome {
  const { video, sound, seconds } = output;
  const hardware = video.copy ? null : encoderLabel(video.encoder);
  const size = probe && !video.copy ? outputPicture(probe.width, probe.height, video.height) : null;
  const videoParts = video.copy
    ? [t("unchanged (copied)")]
    : [
        codecLabel(video.codec),
        hardware ? t("with {encoder}", { encoder: hardware }) : "",
        size ? size.text : "",
        video.fps > 0 ? `${video.fps} fps` : "",
      ];
  const estimate =
    probe && seconds > 0 ? videoEstimate(output, probe, size, hardware !== null) : null;
  return {
    rows: [
      { label: t("Video"), value: joined(videoParts) },
      { label: t("Audio"), value: videoSoundText(sound) },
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

function videoSoundText(sound: SoundPlan): string {
  if (sound.mode === "none") return t("removed");
  if (sound.mode === "copy") return t("unchanged (copied)");
  return `${codecLabel(sound.encoder)}, ${sound.lossless ? t("lossless") : `${sound.kbps} kbps`}`;
}

// A copied sound's rate is not known before the run; a usual one is assumed. Every sound track
// kept counts.
function soundKbpsOf(sound: SoundPlan, tracks: TrackPlan): number {
  if (sound.mode === "none") return 0;
  const perTrack = sound.mode === "copy" ? COPIED_SOUND_KBPS : sound.kbps;
  return perTrack * Math.max(tracks.sound, 1);
}

function videoEstimate(
  { video, sound, tracks, seconds, goal }: VideoOutput,
  probe: ProbeRecord,
  size: PictureSize | null,
  hardware: boolean,
): SizeEstimate | null {
  const soundKbps = soundKbpsOf(sound, tracks);
  const bytesAt = (videoKbps: number) => (videoKbps + soundKbps) * BYTES_PER_KBIT * seconds;
  if (video.copy) {
    if (probe.kbps <= 0) return null;
    return {
      bytes: bytesAt(Math.max(probe.kbps - COPIED_SOUND_KBPS, LEAST_VIDEO_KBPS)),
      target: false,
    };
  }
  const { rate } = video;
  // What looks the same is only known once samples are measured.
  if (rate.by === "look") return null;
  if (rate.by === "size") {
    return goal !== null && !rate.lowered
      ? { bytes: goal, target: true }
      : { bytes: bytesAt(rate.kbps), target: false };
  }
  if (!size) return null;
  const predicted = predictedVideoKbps(size.width, size.height, rate.crf, video.codec, hardware);
  const kbps =
    probe.kbps > 0 && rate.by === "quality"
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
