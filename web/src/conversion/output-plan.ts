// What one file's run makes, decided once from the resolved settings: the form of the output, its
// encoders and bitrates, the picture size and the animation defaults. The argument builder turns
// a plan into engine arguments and the summary turns it into words, so the two always tell of the
// same run. Pure.
import { audioKbpsFor, sentAudioKbps, videoKbpsFor } from "./bitrates";
import type { HardwareEncoders } from "./encoders";
import {
  WRITABLE,
  audioEncoderOf,
  canonicalExt,
  defaultVideoCodec,
  isAnimation,
  kindOf,
} from "./formats";
import { isLossless, losslessKbps } from "./lossless-sound";
import { takesImageQuality } from "./quality-scales";
import type { ResolvedSettings, SoundMode, VideoSettings } from "./settings";
import { noTracks, planTracks, type SourceTracks, type TrackPlan } from "./tracks";

export interface SourceMedia {
  /** Seconds; 0 when unknown. */
  duration: number;
  /** Overall bitrate in kbit/s; 0 when unknown. */
  kbps: number;
  /** Absent when the probe did not list the streams. */
  tracks?: SourceTracks;
}

export interface PlanRequest {
  /** Source extension as found. */
  from: string;
  /** Target extension as resolved; may be an alias such as `jpeg`. */
  to: string;
  settings: ResolvedSettings;
  encoders: HardwareEncoders;
  /** Null while the source has not been probed. */
  source: SourceMedia | null;
}

/** A plan request for a file whose probe has answered. */
export type ProbedRequest = PlanRequest & { source: SourceMedia };

export interface EncodedSound {
  mode: "encode";
  encoder: string;
  /** Uncompressed or lossless sound, which takes no bitrate. */
  lossless: boolean;
  /** The bitrate the encoder receives; for lossless sound, the rate an estimate counts. */
  kbps: number;
}

export type SoundPlan = { mode: "none" } | { mode: "copy" } | EncodedSound;

/** What decides the size of an encoded video. */
export type VideoRate =
  | { by: "quality"; crf: number }
  // Found by measuring samples before the run; `crf` is the fallback when nothing smaller looks
  // the same.
  | { by: "look"; crf: number }
  // The codec sets the size itself; the quality number at most picks its profile.
  | { by: "codec"; crf: number }
  // `lowered`: held below what fills the size target by the source's own bitrate.
  | { by: "size"; kbps: number; lowered: boolean };

export interface EncodedVideo {
  copy: false;
  /** Codec key, such as `h264` or `mpeg4`. */
  codec: string;
  encoder: string;
  rate: VideoRate;
  /** Upper limit of the picture height; 0 keeps it. */
  height: number;
  /** Frame rate; 0 keeps it. */
  fps: number;
}

/** Which of the source's tags the output keeps: none, the engine's usual ones, or all of them. */
export type KeptTags = "none" | "usual" | "all";

interface Shared {
  /** The target extension in its canonical form. */
  target: string;
  /** Seconds of the source that are converted; 0 when unknown. */
  seconds: number;
  /** Where the run starts in the source, in seconds; 0 from its start, and always for an image. */
  start: number;
  /** Whether the run stops before the source ends, after `seconds`. */
  cut: boolean;
  tags: KeptTags;
  /** Bytes the output may take at most, when a size target applies to it. */
  goal: number | null;
}

/** Only the sound of a video or sound file, encoded. */
export interface SoundOutput extends Shared {
  form: "sound";
  sound: EncodedSound;
  tracks: TrackPlan;
}

/** One picture: an image, or the first frame of a video. */
export interface StillOutput extends Shared {
  form: "still";
  /** Both sides fit in side × side; 0 keeps the size. */
  side: number;
  /** Null for a format written without loss. */
  quality: number | null;
}

/** A silent looping GIF or APNG. */
export interface AnimationOutput extends Shared {
  form: "animation";
  fps: number;
  /** Upper limit of the picture height. */
  height: number;
}

export interface VideoOutput extends Shared {
  form: "video";
  video: EncodedVideo | { copy: true };
  sound: SoundPlan;
  tracks: TrackPlan;
}

export type OutputPlan = SoundOutput | StillOutput | AnimationOutput | VideoOutput;

const BYTES_PER_MB = 1_048_576;

/** Icons are at most this many pixels on their longest side. */
const ICO_SIDE = 256;

// An animation without a chosen frame rate or height gets these.
export const ANIMATION_FPS = 12;
export const ANIMATION_HEIGHT = 480;

const SOFTWARE_ENCODERS: Readonly<Record<string, string>> = {
  h264: "libx264",
  hevc: "libx265",
  vp9: "libvpx-vp9",
  av1: "libsvtav1",
  prores: "prores_ks",
};

/** Codecs whose size is set by the codec itself, not by a bitrate. */
export const FIXED_QUALITY_CODECS: readonly string[] = ["ffv1", "prores"];

export function planOutput(request: PlanRequest): OutputPlan {
  const { settings, source } = request;
  const target = canonicalExt(request.to);
  const timed = kindOf(request.from) !== "image";
  const shared = sharedPlan(target, settings, timed, source);
  if (timed && WRITABLE.audio.includes(target)) return soundOutput(request, shared);
  if (WRITABLE.image.includes(target)) {
    const { maxSide, quality } = settings.image;
    return {
      ...shared,
      form: "still",
      side: target === "ico" ? ICO_SIDE : maxSide,
      quality: takesImageQuality(target) ? quality : null,
    };
  }
  if (isAnimation(target)) {
    const { fps, height } = settings.video;
    return {
      ...shared,
      form: "animation",
      fps: fps === 0 ? ANIMATION_FPS : fps,
      height: height === 0 ? ANIMATION_HEIGHT : height,
    };
  }
  return videoOutput(request, shared, timed);
}

// A trim end at or beyond the source's end cuts nothing, and one of a source of unknown length is
// not passed at all. The engine copies a source's tags but drops its creation time unless told
// to keep them all.
function sharedPlan(
  target: string,
  { trimStart, trimEnd, keepMetadata, keepDates }: ResolvedSettings,
  timed: boolean,
  source: SourceMedia | null,
): Shared {
  const duration = source?.duration ?? 0;
  const seconds = source ? keptSeconds(duration, trimStart, trimEnd) : 0;
  return {
    target,
    seconds,
    start: timed ? trimStart : 0,
    cut: timed && trimEnd > 0 && duration > 0 && seconds < duration - trimStart,
    tags: !keepMetadata ? "none" : timed && keepDates ? "all" : "usual",
    goal: null,
  };
}

/** Seconds of the source that are converted. */
export function keptSeconds(duration: number, trimStart: number, trimEnd: number): number {
  const end = trimEnd > 0 && (duration <= 0 || trimEnd < duration) ? trimEnd : duration;
  return Math.max(0, end - trimStart);
}

// A sound-only output always encodes the sound, whatever the video sound choice; a sound file's
// own size target applies to it.
function soundOutput({ from, settings, source }: PlanRequest, shared: Shared): SoundOutput {
  const { audio, video } = settings;
  const fromAudio = kindOf(from) === "audio";
  const kbps = fromAudio ? audioKbpsFor(audio, shared.seconds, source?.kbps ?? 0) : video.audioKbps;
  const { targetMb } = audio;
  return {
    ...shared,
    form: "sound",
    sound: encodedSound(shared.target, kbps),
    tracks: planTracks(shared.target, { ...sourceTracks(source), subtitles: [] }, true),
    goal: fromAudio && targetMb && shared.seconds > 0 ? targetMb * BYTES_PER_MB : null,
  };
}

function videoOutput(
  { settings, encoders, source }: PlanRequest,
  shared: Shared,
  timed: boolean,
): VideoOutput {
  const { video, hardware } = settings;
  const sound = soundPlan(shared.target, video.audio, video.audioKbps);
  const tracks = planTracks(shared.target, sourceTracks(source), sound.mode !== "none");
  const codec = videoCodecKey(video, shared.target);
  if (codec === "copy") return { ...shared, form: "video", video: { copy: true }, sound, tracks };
  const rate =
    settings.sameLook && !FIXED_QUALITY_CODECS.includes(codec)
      ? ({ by: "look", crf: video.crf } as const)
      : videoRate(video, codec, shared.seconds, source?.kbps ?? 0, tracks.sound);
  return {
    ...shared,
    form: "video",
    video: {
      copy: false,
      codec,
      encoder: videoEncoder(codec, encoders, hardware),
      rate,
      height: video.height,
      fps: video.fps,
    },
    sound,
    tracks,
    goal: timed && rate.by === "size" ? video.targetMb * BYTES_PER_MB : null,
  };
}

function soundPlan(container: string, mode: SoundMode, kbps: number): SoundPlan {
  if (mode === "none" || mode === "copy") return { mode };
  return encodedSound(container, kbps);
}

function encodedSound(container: string, kbps: number): EncodedSound {
  const lossless = isLossless(container);
  return {
    mode: "encode",
    encoder: audioEncoderOf(container),
    lossless,
    kbps: lossless ? losslessKbps(container) : sentAudioKbps(container, kbps),
  };
}

// A size target needs the length; without it the quality number decides. The video's bitrate
// leaves room for every sound track at its chosen rate.
function videoRate(
  video: VideoSettings,
  codec: string,
  seconds: number,
  sourceKbps: number,
  soundTracks: number,
): VideoRate {
  if (FIXED_QUALITY_CODECS.includes(codec)) return { by: "codec", crf: video.crf };
  if (video.rate !== "size" || seconds <= 0) return { by: "quality", crf: video.crf };
  const soundKbps = video.audio === "none" ? 0 : video.audioKbps * Math.max(soundTracks, 1);
  const kbps = videoKbpsFor(video.targetMb, seconds, soundKbps, sourceKbps);
  const unlowered = videoKbpsFor(video.targetMb, seconds, soundKbps, 0);
  return { by: "size", kbps, lowered: kbps !== unlowered };
}

// A source whose streams are not known counts as one sound track and no subtitles, which is what
// the engine keeps of it on its own.
function sourceTracks(source: SourceMedia | null): SourceTracks {
  return source?.tracks ?? { ...noTracks, sound: 1 };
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
