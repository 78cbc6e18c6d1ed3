// Turns one run request into the complete argument list of one ffmpeg run, following the output
// plan it is given. Pure: the same request always gives the same list, and every request gives
// one; whether the engine accepts it shows only in the run's result.
import { literalNameArgs } from "./literal-name";
import { decimal, roundHalfUp } from "./numbers";
import type {
  AnimationOutput,
  KeptTags,
  OutputPlan,
  SoundPlan,
  StillOutput,
  VideoOutput,
  VideoRate,
} from "./output-plan";
import { imageQualityArgs, videoQualityArgs } from "./quality-scales";
import { keepsExtraTracks, type TrackPlan } from "./tracks";

export interface RunRequest {
  input: string;
  output: string;
  /** What the run makes, planned from the file's probe and the resolved settings (planOutput). */
  plan: OutputPlan;
}

/** Codec keys encoded as 4:2:0, the form every player takes. */
const YUV420_CODECS: readonly string[] = ["h264", "hevc", "vp9", "av1"];

/**
 * Codec keys whose pictures are stored with colour at half width (and for 4:2:0 also half height)
 * and so need even sides: most of their encoders refuse an odd side ("height not divisible by 2"),
 * and the others would blur the last row. FFV1 keeps every size as it is.
 */
const EVEN_SIDED_CODECS: readonly string[] = [
  ...YUV420_CODECS,
  "prores",
  "mpeg4",
  "mpeg2video",
  "wmv2",
  "libtheora",
];

// Drops the last column and the last row of a picture whose side is odd (720×405 becomes 720×404),
// before any scaling, so the shape stays as close to the source's as whole pixels allow.
const EVEN_SIDES = "crop=trunc(iw/2)*2:trunc(ih/2)*2:0:0";

/** Containers of the MP4 family: HEVC gets the hvc1 tag, the index moves to the front. */
const MP4_FAMILY: readonly string[] = ["mp4", "mov", "m4v"];

const ALWAYS = ["-hide_banner", "-y", "-nostdin", "-progress", "pipe:1", "-nostats"];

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

const TAG_ARGS: Readonly<Record<KeptTags, readonly string[]>> = {
  none: ["-map_metadata", "-1"],
  usual: [],
  all: ["-map_metadata", "0"],
};

export function buildArgs({ input, output, plan }: RunRequest): string[] {
  return [
    ...ALWAYS,
    ...(plan.start > 0 ? ["-ss", decimal(plan.start)] : []),
    ...literalNameArgs(input),
    "-i",
    input,
    ...(plan.cut ? ["-t", decimal(plan.seconds)] : []),
    ...formArgs(plan),
    ...TAG_ARGS[plan.tags],
    output,
  ];
}

function formArgs(output: OutputPlan): string[] {
  switch (output.form) {
    case "sound":
      return ["-vn", "-map", "0:a:0", ...soundArgs(output.target, output.sound)];
    case "still":
      return stillImageArgs(output);
    case "animation":
      return animationArgs(output);
    case "video":
      return videoArgs(output);
  }
}

function soundArgs(container: string, sound: SoundPlan): string[] {
  if (sound.mode === "none") return ["-an"];
  if (sound.mode === "copy") return ["-c:a", "copy"];
  return [
    "-c:a",
    sound.encoder,
    ...(sound.lossless ? [] : ["-b:a", kbit(sound.kbps)]),
    ...(AUDIO_ENCODER_EXTRAS[sound.encoder] ?? []),
    ...(AUDIO_CONTAINER_EXTRAS[container] ?? []),
  ];
}

function videoArgs({ target, video, sound, tracks }: VideoOutput): string[] {
  const soundPart = [...soundArgs(target, sound), ...trackArgs(tracks)];
  if (video.copy) return ["-c:v", "copy", ...soundPart];
  const { codec, encoder, height, fps } = video;
  const filters = [
    ...(EVEN_SIDED_CODECS.includes(codec) ? [EVEN_SIDES] : []),
    ...(height > 0 ? [`scale=-2:'min(${decimal(height)},ih)'`] : []),
    ...(fps > 0 ? [`fps=${decimal(fps)}`] : []),
  ];
  const mp4Family = MP4_FAMILY.includes(target);
  return [
    "-c:v",
    encoder,
    ...rateArgs(video.rate, encoder),
    ...(filters.length > 0 ? ["-vf", filters.join(",")] : []),
    ...pixelFormatArgs(codec),
    ...(codec === "hevc" && mp4Family ? ["-tag:v", "hvc1"] : []),
    ...soundPart,
    ...(mp4Family ? ["-movflags", "+faststart"] : []),
  ];
}

// Left alone, the engine keeps one sound track and at most one subtitle; every track that is
// kept is named instead, each subtitle with the codec it is written with.
function trackArgs(tracks: TrackPlan): string[] {
  const { subtitles } = tracks;
  if (!keepsExtraTracks(tracks)) return subtitles.length > 0 ? ["-sn"] : [];
  const kept = subtitles.flatMap((codec, index) => (codec === null ? [] : [{ codec, index }]));
  return [
    "-map",
    "0:V:0?",
    ...(tracks.sound > 0 ? ["-map", "0:a?"] : []),
    ...kept.flatMap(({ index }) => ["-map", `0:s:${index}`]),
    ...kept.flatMap(({ codec }, output) => [`-c:s:${output}`, codec]),
  ];
}

function rateArgs(rate: VideoRate, encoder: string): string[] {
  if (rate.by !== "size") return videoQualityArgs(encoder, rate.crf);
  const { kbps } = rate;
  const peak = roundHalfUp(kbps * 1.5);
  return ["-b:v", kbit(kbps), "-maxrate", kbit(peak), "-bufsize", kbit(2 * kbps)];
}

function pixelFormatArgs(codec: string): string[] {
  if (YUV420_CODECS.includes(codec)) return ["-pix_fmt", "yuv420p"];
  if (codec === "prores") return ["-pix_fmt", "yuv422p10le"];
  return [];
}

function animationArgs({ target, fps, height }: AnimationOutput): string[] {
  const chain = `fps=${decimal(fps)},scale=-2:'min(${decimal(height)},ih)':flags=lanczos`;
  if (target === "gif") {
    // One graph, two passes: build the palette from the frames, then map the frames onto it.
    const palette = ",split[a][b];[a]palettegen[p];[b][p]paletteuse";
    return ["-vf", chain + palette, "-loop", "0", "-an"];
  }
  return ["-vf", chain, "-c:v", "apng", "-plays", "0", "-f", "apng", "-an"];
}

function stillImageArgs({ target, side, quality }: StillOutput): string[] {
  return [...fitArgs(side), ...imageQualityArgs(target, quality), "-frames:v", "1", "-update", "1"];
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
