// The user's conversion choices: the settings record and its defaults, how the simple and
// advanced modes reduce to one set of resolved settings, and which extension each file becomes.
import { DEFAULT_TARGETS, WRITABLE, canonicalExt, isWritable, kindOf, type Kind } from "./formats";
import { becomesMp3 } from "./lossless-sound";
import { roundHalfUp } from "./numbers";

// The values each choice can take; the stored settings are checked against the same lists.
export const MODES = ["simple", "advanced"] as const;
export const TASKS = ["convert", "compress"] as const;
export const PRESETS = ["best", "balanced", "small"] as const;
export const COMPRESS_BY = ["strength", "size", "look"] as const;
export const STRENGTHS = ["light", "medium", "strong"] as const;
export const VIDEO_CODECS = [
  "auto",
  "h264",
  "hevc",
  "vp9",
  "av1",
  "prores",
  "ffv1",
  "copy",
] as const;
export const RATE_MODES = ["quality", "size"] as const;
export const SOUND_MODES = ["auto", "copy", "none"] as const;

export type Mode = (typeof MODES)[number];
export type Task = (typeof TASKS)[number];
export type Preset = (typeof PRESETS)[number];
export type CompressBy = (typeof COMPRESS_BY)[number];
export type Strength = (typeof STRENGTHS)[number];
export type VideoCodec = (typeof VIDEO_CODECS)[number];
export type RateMode = (typeof RATE_MODES)[number];
export type SoundMode = (typeof SOUND_MODES)[number];

export interface VideoSettings {
  /** A writable extension of any kind, or `same`. */
  format: string;
  codec: VideoCodec;
  rate: RateMode;
  /** Quality number; lower is better. */
  crf: number;
  /** MB per file when `rate` is `size`. */
  targetMb: number;
  /** Upper limit of the picture height; 0 keeps it. */
  height: number;
  /** Frame rate; 0 keeps it. */
  fps: number;
  audio: SoundMode;
  audioKbps: number;
}

export interface AudioSettings {
  /** A writable audio extension or `same`; in resolved settings also `smaller`. */
  format: string;
  kbps: number;
  /** MB per file, or null to aim for quality at `kbps`. */
  targetMb: number | null;
}

export interface ImageSettings {
  /** A writable image extension, or `same`. */
  format: string;
  quality: number;
  /** Upper limit of the longest side; 0 keeps it. */
  maxSide: number;
}

/** Target extension per kind. */
export type KindFormats = Record<Kind, string>;

/** The stored conversion settings record. */
export interface ConversionSettings {
  mode: Mode;
  task: Task;
  formats: KindFormats;
  preset: Preset;
  compressBy: CompressBy;
  strength: Strength;
  compressMb: number;
  video: VideoSettings;
  audio: AudioSettings;
  image: ImageSettings;
  trimStart: number;
  trimEnd: number;
  hardware: boolean;
  keepMetadata: boolean;
  /** The output gets the source's modification time, and its creation time tag where kept. */
  keepDates: boolean;
  outDir: string | null;
  suffix: string;
}

/** The mode-independent values that the argument builder, summary and queue read. */
export type ResolvedSettings = Pick<
  ConversionSettings,
  | "trimStart"
  | "trimEnd"
  | "hardware"
  | "keepMetadata"
  | "keepDates"
  | "outDir"
  | "suffix"
  | "video"
  | "audio"
  | "image"
> & {
  /** Videos get the smallest size that still looks the same, found by measuring samples. */
  sameLook: boolean;
};

export const DEFAULT_SETTINGS: Readonly<ConversionSettings> = {
  mode: "simple",
  task: "convert",
  formats: { video: "mp4", audio: "mp3", image: "jpg" },
  preset: "balanced",
  compressBy: "strength",
  strength: "medium",
  compressMb: 25,
  video: {
    format: "mp4",
    codec: "auto",
    rate: "quality",
    crf: 23,
    targetMb: 25,
    height: 0,
    fps: 0,
    audio: "auto",
    audioKbps: 192,
  },
  audio: { format: "mp3", kbps: 192, targetMb: null },
  image: { format: "jpg", quality: 85, maxSide: 0 },
  trimStart: 0,
  trimEnd: 0,
  hardware: true,
  keepMetadata: true,
  keepDates: true,
  outDir: null,
  suffix: "",
};

/** One row of the preset or strength table. */
export interface QualityLevel {
  crf: number;
  height: number;
  kbps: number;
  quality: number;
  maxSide: number;
}

const PRESET_LEVELS: Readonly<Record<Preset, QualityLevel>> = {
  best: { crf: 19, height: 0, kbps: 256, quality: 92, maxSide: 0 },
  balanced: { crf: 23, height: 0, kbps: 192, quality: 85, maxSide: 0 },
  small: { crf: 28, height: 1080, kbps: 128, quality: 75, maxSide: 2560 },
};

const STRENGTH_LEVELS: Readonly<Record<Strength, QualityLevel>> = {
  light: { crf: 25, height: 0, kbps: 160, quality: 82, maxSide: 0 },
  medium: { crf: 28, height: 1080, kbps: 128, quality: 72, maxSide: 2560 },
  strong: { crf: 32, height: 720, kbps: 96, quality: 60, maxSide: 1920 },
};

/** Name ending of every output of the simple compress task. */
const COMPRESSED_SUFFIX = " (compressed)";

/** Video codecs offered per video format, in the order offered. */
const CODEC_CHOICES: Readonly<Record<string, readonly VideoCodec[]>> = {
  mov: ["auto", "h264", "hevc", "prores", "copy"],
  mp4: ["auto", "h264", "hevc", "av1", "copy"],
  m4v: ["auto", "h264", "hevc", "av1", "copy"],
  mkv: ["auto", "h264", "hevc", "vp9", "av1", "prores", "ffv1", "copy"],
  same: ["auto", "h264", "hevc", "vp9", "av1", "copy"],
  webm: ["auto", "vp9", "av1", "copy"],
  gif: ["auto"],
  apng: ["auto"],
};
const OTHER_CODEC_CHOICES: readonly VideoCodec[] = ["auto", "copy"];

export function codecChoices(videoFormat: string): readonly VideoCodec[] {
  return CODEC_CHOICES[videoFormat] ?? OTHER_CODEC_CHOICES;
}

/** The video codec in effect: the stored one when the format allows it, else automatic. */
export function codecInEffect(video: VideoSettings): VideoCodec {
  return codecChoices(video.format).includes(video.codec) ? video.codec : "auto";
}

export function resolvePlan(settings: ConversionSettings): ResolvedSettings {
  return settings.mode === "advanced" ? advancedPlan(settings) : simplePlan(settings);
}

function advancedPlan(settings: ConversionSettings): ResolvedSettings {
  const { trimStart, trimEnd, hardware, keepMetadata, keepDates, outDir, suffix, video } = settings;
  return {
    trimStart,
    trimEnd,
    hardware,
    keepMetadata,
    keepDates,
    outDir,
    suffix,
    video: { ...video, codec: codecInEffect(video) },
    sameLook: false,
    audio: { ...settings.audio },
    image: { ...settings.image },
  };
}

function simplePlan(settings: ConversionSettings): ResolvedSettings {
  const compress = settings.task === "compress";
  const bySize = compress && settings.compressBy === "size";
  const byLook = compress && settings.compressBy === "look";
  // Compressing by look measures videos only; sound and photos get medium compression, and a
  // video whose samples find nothing smaller falls back to the balanced preset's quality.
  const level = byLook
    ? STRENGTH_LEVELS.medium
    : compress
      ? STRENGTH_LEVELS[settings.strength]
      : PRESET_LEVELS[settings.preset];
  // Photos have no size target: compressing by size gives them medium compression.
  const imageLevel = bySize ? STRENGTH_LEVELS.medium : level;
  return {
    trimStart: 0,
    trimEnd: 0,
    hardware: true,
    keepMetadata: true,
    keepDates: true,
    outDir: settings.outDir,
    suffix: compress ? COMPRESSED_SUFFIX : "",
    video: {
      format: compress ? "same" : settings.formats.video,
      codec: "auto",
      rate: bySize ? "size" : "quality",
      crf: byLook ? PRESET_LEVELS.balanced.crf : level.crf,
      targetMb: settings.compressMb,
      height: bySize || byLook ? 0 : level.height,
      fps: 0,
      audio: "auto",
      audioKbps: level.kbps,
    },
    sameLook: byLook,
    audio: {
      format: compress ? "smaller" : settings.formats.audio,
      kbps: level.kbps,
      targetMb: bySize ? settings.compressMb : null,
    },
    image: {
      format: compress ? "same" : settings.formats.image,
      quality: imageLevel.quality,
      maxSide: imageLevel.maxSide,
    },
  };
}

/** The target extension for a format choice (which may be `same` or `smaller`) and a source. */
export function resolveTarget(choice: string, sourceExt: string): string {
  if (choice === "smaller" && becomesMp3(canonicalExt(sourceExt))) return "mp3";
  if (choice !== "same" && choice !== "smaller") return choice;
  if (sourceExt === "gif") return "mp4";
  if (isWritable(sourceExt)) return sourceExt;
  return DEFAULT_TARGETS[kindOf(sourceExt) ?? "video"];
}

/** The per-kind target formats of resolved settings. */
export function planFormats(plan: ResolvedSettings): KindFormats {
  return { video: plan.video.format, audio: plan.audio.format, image: plan.image.format };
}

/**
 * The extension a source becomes, or null when its kind cannot become the chosen format
 * (an image only becomes an image, a sound file only a sound file).
 */
export function targetFor(sourceExt: string, formats: KindFormats): string | null {
  const kind = kindOf(sourceExt) ?? "video";
  const target = resolveTarget(formats[kind], sourceExt);
  if (kind !== "video" && !WRITABLE[kind].includes(canonicalExt(target))) return null;
  return target;
}

/** `convert` or `compress` in simple mode, `advanced` in advanced mode. */
export function modeLabel(settings: ConversionSettings): string {
  return settings.mode === "advanced" ? "advanced" : settings.task;
}

const TIME_TEXT = /^\d+(:\d{1,2}){0,2}(\.\d+)?$/;

/** Seconds from a text such as 90, 1:30 or 1:02:03.5; null when the text is not a time. */
export function parseTime(text: string): number | null {
  const trimmed = text.trim();
  if (trimmed === "") return 0;
  if (!TIME_TEXT.test(trimmed)) return null;
  return trimmed.split(":").reduce((seconds, part) => seconds * 60 + Number(part), 0);
}

/** The duration text: m:ss, or h:mm:ss from one hour on. */
export function formatTime(seconds: number): string {
  const whole = roundHalfUp(seconds);
  const hours = Math.floor(whole / 3600);
  const minutes = Math.floor((whole % 3600) / 60);
  const rest = twoDigits(whole % 60);
  return hours > 0 ? `${hours}:${twoDigits(minutes)}:${rest}` : `${minutes}:${rest}`;
}

function twoDigits(value: number): string {
  return String(value).padStart(2, "0");
}
