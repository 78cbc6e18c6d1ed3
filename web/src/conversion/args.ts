// Turns one run request into the complete argument list of one ffmpeg run. Pure: the same
// request always gives the same list, and every request gives one; whether the engine accepts
// it shows only in the run's result.
import {
  WRITABLE,
  audioEncoderOf,
  canonicalExt,
  defaultVideoCodec,
  kindOf,
} from "./formats";
import { isLossless } from "./lossless-sound";
import { clamp, decimal, roundHalfUp } from "./numbers";
import { imageQualityArgs, videoQualityArgs } from "./quality-scales";
import type {
  AudioSettings,
  ImageSettings,
  ResolvedSettings,
  SoundMode,
  VideoSettings,
} from "./settings";

/** Detected hardware video encoders; null where none works (or detection has not finished). */
export interface HardwareEncoders {
  h264: string | null;
  hevc: string | null;
}

export interface RunRequest {
  input: string;
  output: string;
  /** Source extension as found. */
  from: string;
  /** Target extension as resolved; may be an alias such as `jpeg`. */
  to: string;
  plan: ResolvedSettings;
  encoders: HardwareEncoders;
  /** Seconds; 0 when unknown. */
  duration: number;
  /** Overall source bitrate in kbit/s; 0 when unknown. */
  sourceKbps: number;
}

/** Codec keys encoded as 4:2:0, the form every player takes. */
const YUV420_CODECS: readonly string[] = ["h264", "hevc", "vp9", "av1"];

/** Containers of the MP4 family: HEVC gets the hvc1 tag, the index moves to the front. */
const MP4_FAMILY: readonly string[] = ["mp4", "mov", "m4v"];

/** Kilobits in one MB of 1,048,576 bytes. */
const KBIT_PER_MB = 8192;

const ALWAYS = ["-hide_banner", "-y", "-nostdin", "-progress", "pipe:1", "-nostats"];

const SOFTWARE_ENCODERS: Readonly<Record<string, string>> = {
  h264: "libx264",
  hevc: "libx265",
  vp9: "libvpx-vp9",
  av1: "libsvtav1",
  prores: "prores_ks",
};

/** Codecs whose size is set by the codec itself, not by a bitrate. */
export const FIXED_QUALITY_CODECS: readonly string[] = ["ffv1", "prores"];

interface KbpsRange {
  low: number;
  high: number;
}

// Bitrates these encoders take whatever the source's channels and sample rate.
const AUDIO_BITRATE_RANGES: Readonly<Record<string, KbpsRange>> = {
  libspeex: { low: 0, high: 44 },
  // Opus takes at most 256 kbit/s per channel, so a mono source goes no higher.
  libopus: { low: 0, high: 256 },
  // The DTS encoder needs about 670 kbit/s for 5.1 at 48 kHz and 250 for stereo; 768 is DTS's
  // usual rate and fits every layout it takes.
  dca: { low: 768, high: Infinity },
};

// Vorbis, MP2 and WMA accept a bitrate only within limits set by the channels and the sample
// rate (WMA takes no more than two channels); stereo at 48 kHz takes every bitrate offered.
const AUDIO_ENCODER_EXTRAS: Readonly<Record<string, readonly string[]>> = {
  dca: ["-strict", "-2"],
  libspeex: ["-ar", "16000"],
  ac3: ["-ac", "2"],
  eac3: ["-ac", "2"],
  libvorbis: ["-ac", "2", "-ar", "48000"],
  mp2: ["-ar", "48000"],
  wmav2: ["-ac", "2"],
};

const AUDIO_CONTAINER_EXTRAS: Readonly<Record<string, readonly string[]>> = {
  mxf: ["-ar", "48000"],
};

/** Icons are at most this many pixels on their longest side. */
export const ICO_SIDE = 256;

export function buildArgs(request: RunRequest): string[] {
  const { plan, duration } = request;
  const target = canonicalExt(request.to);
  const timed = kindOf(request.from) !== "image";
  const kept = keptSeconds(duration, plan.trimStart, plan.trimEnd);
  const seek = timed && plan.trimStart > 0 ? ["-ss", decimal(plan.trimStart)] : [];
  const cutsEnd = timed && plan.trimEnd > 0 && duration > 0 && kept < duration - plan.trimStart;
  return [
    ...ALWAYS,
    ...seek,
    "-i",
    request.input,
    ...(cutsEnd ? ["-t", decimal(kept)] : []),
    ...branchArgs(request, target, timed, kept),
    ...(plan.keepMetadata ? [] : ["-map_metadata", "-1"]),
    request.output,
  ];
}

function branchArgs(request: RunRequest, target: string, timed: boolean, kept: number): string[] {
  if (timed && WRITABLE.audio.includes(target)) return soundOnlyArgs(request, target, kept);
  if (WRITABLE.image.includes(target)) return stillImageArgs(target, request.plan.image);
  return videoArgs(request, target, kept);
}

/** Seconds of the source that are converted. */
export function keptSeconds(duration: number, trimStart: number, trimEnd: number): number {
  const end = trimEnd > 0 && (duration <= 0 || trimEnd < duration) ? trimEnd : duration;
  return Math.max(0, end - trimStart);
}

// A sound-only output always encodes the first audio stream, whatever the video sound choice.
function soundOnlyArgs(request: RunRequest, target: string, kept: number): string[] {
  const { plan, sourceKbps } = request;
  const kbps =
    kindOf(request.from) === "audio"
      ? audioKbpsFor(plan.audio, kept, sourceKbps)
      : plan.video.audioKbps;
  return ["-vn", "-map", "0:a:0", ...audioArgs(target, "auto", kbps)];
}

function audioArgs(container: string, mode: SoundMode, kbps: number): string[] {
  if (mode === "none") return ["-an"];
  if (mode === "copy") return ["-c:a", "copy"];
  const encoder = audioEncoderOf(container);
  return [
    "-c:a",
    encoder,
    ...(isLossless(container) ? [] : ["-b:a", kbit(sentAudioKbps(container, kbps))]),
    ...(AUDIO_ENCODER_EXTRAS[encoder] ?? []),
    ...(AUDIO_CONTAINER_EXTRAS[container] ?? []),
  ];
}

/**
 * The sound bitrate the engine receives for a container: the chosen one, kept within what the
 * container's encoder takes.
 */
export function sentAudioKbps(container: string, kbps: number): number {
  const range = AUDIO_BITRATE_RANGES[audioEncoderOf(container)];
  return range ? clamp(kbps, range.low, range.high) : kbps;
}

function videoArgs(request: RunRequest, target: string, kept: number): string[] {
  const { video, hardware } = request.plan;
  if (target === "gif" || target === "apng") return animationArgs(target, video);
  const key = videoCodecKey(video, target);
  const sound = audioArgs(target, video.audio, video.audioKbps);
  if (key === "copy") return ["-c:v", "copy", ...sound];
  const encoder = videoEncoder(key, request.encoders, hardware);
  const filters = [
    ...(video.height > 0 ? [`scale=-2:'min(${decimal(video.height)},ih)'`] : []),
    ...(video.fps > 0 ? [`fps=${decimal(video.fps)}`] : []),
  ];
  const mp4Family = MP4_FAMILY.includes(target);
  return [
    "-c:v",
    encoder,
    ...rateArgs(request, key, encoder, kept),
    ...(filters.length > 0 ? ["-vf", filters.join(",")] : []),
    ...pixelFormatArgs(key),
    ...(key === "hevc" && mp4Family ? ["-tag:v", "hvc1"] : []),
    ...sound,
    ...(mp4Family ? ["-movflags", "+faststart"] : []),
  ];
}

function rateArgs(request: RunRequest, key: string, encoder: string, kept: number): string[] {
  const { video } = request.plan;
  if (video.rate !== "size" || kept <= 0 || FIXED_QUALITY_CODECS.includes(key)) {
    return videoQualityArgs(encoder, video.crf);
  }
  const soundKbps = video.audio === "none" ? 0 : video.audioKbps;
  const kbps = videoKbpsFor(video.targetMb, kept, soundKbps, request.sourceKbps);
  const peak = roundHalfUp(kbps * 1.5);
  return ["-b:v", kbit(kbps), "-maxrate", kbit(peak), "-bufsize", kbit(2 * kbps)];
}

function pixelFormatArgs(key: string): string[] {
  if (YUV420_CODECS.includes(key)) return ["-pix_fmt", "yuv420p"];
  if (key === "prores") return ["-pix_fmt", "yuv422p10le"];
  return [];
}

/** The chosen codec key, or the container's own when the choice is automatic. */
export function videoCodecKey(video: VideoSettings, container: string): string {
  return video.codec === "auto" ? defaultVideoCodec(container) : video.codec;
}

/** The encoder of a codec key; H.264 and HEVC use a detected hardware encoder when allowed. */
export function videoEncoder(key: string, encoders: HardwareEncoders, hardware: boolean): string {
  const detected = hardware && (key === "h264" || key === "hevc") ? encoders[key] : null;
  return detected ?? SOFTWARE_ENCODERS[key] ?? key;
}

/**
 * Video kbit/s that fills targetMb over the seconds beside the sound, at least 100, and never
 * above 90 % of a known source bitrate (less the sound).
 */
export function videoKbpsFor(
  targetMb: number,
  seconds: number,
  audioKbps: number,
  sourceKbps: number,
): number {
  const fill = Math.floor((targetMb * KBIT_PER_MB) / Math.max(1, seconds) - audioKbps);
  const base = Math.max(100, fill);
  if (sourceKbps <= 0) return base;
  return Math.min(base, Math.max(100, ninetyPercent(sourceKbps) - audioKbps));
}

/** Sound kbit/s of an audio source: its size target over the seconds (32..320), or `kbps`. */
export function audioKbpsFor(audio: AudioSettings, seconds: number, sourceKbps: number): number {
  if (!audio.targetMb || seconds <= 0) return audio.kbps;
  const fill = Math.min(320, Math.max(32, Math.floor((audio.targetMb * KBIT_PER_MB) / seconds)));
  if (sourceKbps <= 0) return fill;
  return Math.max(32, Math.min(fill, ninetyPercent(sourceKbps)));
}

// Whole kbit/s of 90 %, multiplied first so that whole inputs give exact results.
function ninetyPercent(kbps: number): number {
  return Math.floor((kbps * 9) / 10);
}

function animationArgs(target: string, video: VideoSettings): string[] {
  const fps = video.fps === 0 ? 12 : video.fps;
  const height = video.height === 0 ? 480 : video.height;
  const chain = `fps=${decimal(fps)},scale=-2:'min(${decimal(height)},ih)':flags=lanczos`;
  if (target === "gif") {
    // One graph, two passes: build the palette from the frames, then map the frames onto it.
    const palette = ",split[a][b];[a]palettegen[p];[b][p]paletteuse";
    return ["-vf", chain + palette, "-loop", "0", "-an"];
  }
  return ["-vf", chain, "-c:v", "apng", "-plays", "0", "-f", "apng", "-an"];
}

function stillImageArgs(target: string, image: ImageSettings): string[] {
  const side = target === "ico" ? ICO_SIDE : image.maxSide;
  const quality = imageQualityArgs(target, image.quality);
  return [...fitArgs(side), ...quality, "-frames:v", "1", "-update", "1"];
}

// Both sides fit in side×side, the aspect ratio kept, never enlarged.
function fitArgs(side: number): string[] {
  if (side <= 0) return [];
  const limit = decimal(side);
  const scale = `scale='min(iw,${limit})':'min(ih,${limit})'`;
  return ["-vf", `${scale}:force_original_aspect_ratio=decrease`];
}

function kbit(kbps: number): string {
  return `${decimal(kbps)}k`;
}
