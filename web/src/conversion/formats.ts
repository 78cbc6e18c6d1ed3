// The program's fixed media vocabulary: which extensions it reads and writes, what kind of media
// each one is, and the per-container defaults that the settings, the argument builder and the
// summaries share. Pure data plus a few pure lookups.
import { mark } from "../i18n/translate";

export const KINDS = ["video", "audio", "image"] as const;
export type Kind = (typeof KINDS)[number];

/** Formats the program can write, per kind, in the order they are offered. */
export const WRITABLE: Readonly<Record<Kind, readonly string[]>> = {
  video: [
    "mp4",
    "mkv",
    "webm",
    "mov",
    "avi",
    "wmv",
    "gif",
    "apng",
    "flv",
    "mpg",
    "m4v",
    "3gp",
    "3g2",
    "ts",
    "mts",
    "m2ts",
    "ogv",
    "mxf",
    "vob",
    "asf",
    "f4v",
  ],
  audio: [
    "mp3",
    "wav",
    "flac",
    "ogg",
    "opus",
    "aac",
    "m4a",
    "wma",
    "ac3",
    "eac3",
    "dts",
    "aiff",
    "mp2",
    "wv",
    "tta",
    "caf",
    "au",
    "w64",
    "oga",
    "mka",
    "spx",
  ],
  image: [
    "jpg",
    "png",
    "webp",
    "avif",
    "jxl",
    "tiff",
    "bmp",
    "ico",
    "jp2",
    "qoi",
    "tga",
    "ppm",
    "pcx",
    "sgi",
  ],
};

/** Formats accepted as sources only. */
export const READ_ONLY: Readonly<Record<Kind, readonly string[]>> = {
  video: [
    "rm",
    "rmvb",
    "mpeg",
    "divx",
    "amv",
    "nut",
    "h264",
    "h265",
    "hevc",
    "swf",
    "dv",
    "y4m",
    "ivf",
    "m2v",
    "vro",
  ],
  audio: [
    "m4b",
    "weba",
    "amr",
    "mp1",
    "aif",
    "aifc",
    "voc",
    "mpc",
    "ape",
    "dsf",
    "dff",
    "ra",
    "thd",
  ],
  image: [
    "jpeg",
    "jpe",
    "jfif",
    "tif",
    "heic",
    "heif",
    "psd",
    "pgm",
    "pbm",
    "pnm",
    "exr",
    "hdr",
    "dds",
    "j2k",
    "jxr",
    "dpx",
    "cr2",
    "nef",
    "arw",
    "dng",
    "raf",
    "orf",
  ],
};

/**
 * The extensions the add-files dialog filters on: every writable format and the read-only ones
 * people most often have. Adding accepts every listed extension, whichever way a file arrives.
 */
export const OPEN_DIALOG_EXTENSIONS: readonly string[] = [
  ...WRITABLE.video,
  ...WRITABLE.audio,
  ...WRITABLE.image,
  "mpeg",
  "m4b",
  "weba",
  "aif",
  "jpeg",
  "tif",
  "heic",
  "heif",
];

/** Other names of writable formats. */
export const ALIASES: Readonly<Record<string, string>> = {
  jpeg: "jpg",
  jpe: "jpg",
  jfif: "jpg",
  tif: "tiff",
  aif: "aiff",
  mpeg: "mpg",
};

/** Video codec key per container when the codec choice is automatic; others get `h264`. */
const DEFAULT_VIDEO_CODECS: Readonly<Record<string, string>> = {
  webm: "vp9",
  ogv: "libtheora",
  wmv: "wmv2",
  asf: "wmv2",
  avi: "mpeg4",
  mpg: "mpeg2video",
  vob: "mpeg2video",
  mxf: "mpeg2video",
};

/** Audio encoder per container whenever sound is encoded; others get `aac`. */
export const AUDIO_ENCODERS: Readonly<Record<string, string>> = {
  mp3: "libmp3lame",
  wav: "pcm_s16le",
  flac: "flac",
  ogg: "libvorbis",
  oga: "libvorbis",
  opus: "libopus",
  aac: "aac",
  m4a: "aac",
  wma: "wmav2",
  ac3: "ac3",
  eac3: "eac3",
  dts: "dca",
  aiff: "pcm_s16be",
  mp2: "mp2",
  wv: "wavpack",
  tta: "tta",
  caf: "alac",
  au: "pcm_s16be",
  w64: "pcm_s16le",
  mka: "libopus",
  spx: "libspeex",
  webm: "libopus",
  ogv: "libvorbis",
  wmv: "wmav2",
  asf: "wmav2",
  avi: "libmp3lame",
  mpg: "mp2",
  vob: "ac3",
  mxf: "pcm_s16le",
};

/** Target used when a source's own format cannot be written. */
export const DEFAULT_TARGETS: Readonly<Record<Kind, string>> = {
  video: "mp4",
  audio: "mp3",
  image: "jpg",
};

/** Display names of codec keys and audio encoders; marked ones are translated where shown. */
export const CODEC_LABELS: Readonly<Record<string, string>> = {
  h264: "H.264",
  hevc: "H.265 (HEVC)",
  vp9: "VP9",
  av1: "AV1",
  prores: "Apple ProRes",
  ffv1: "FFV1",
  copy: mark("unchanged (copied)"),
  mpeg4: "MPEG-4 Part 2",
  mpeg2video: "MPEG-2",
  wmv2: "Windows Media Video",
  libtheora: "Theora",
  libmp3lame: "MP3",
  pcm_s16le: mark("PCM (uncompressed)"),
  pcm_s16be: mark("PCM (uncompressed)"),
  flac: mark("FLAC (lossless)"),
  libvorbis: "Vorbis",
  libopus: "Opus",
  aac: "AAC",
  alac: "Apple Lossless",
  wmav2: "Windows Media Audio",
  ac3: "Dolby Digital (AC-3)",
  eac3: "Dolby Digital Plus",
  dca: "DTS",
  mp2: "MP2",
  wavpack: mark("WavPack (lossless)"),
  tta: mark("TTA (lossless)"),
  libspeex: "Speex",
};

export interface FeaturedFormat {
  ext: string;
  label: string;
  description: string;
}

/** The six formats per kind that the simple view offers as buttons. */
export const FEATURED_FORMATS: Readonly<Record<Kind, readonly FeaturedFormat[]>> = {
  video: [
    {
      ext: "mp4",
      label: "MP4",
      description: mark("Plays everywhere: phones, TVs, browsers, social apps."),
    },
    {
      ext: "mov",
      label: "MOV",
      description: mark("For Apple devices and editing apps like Final Cut."),
    },
    { ext: "mkv", label: "MKV", description: mark("Keeps every audio and subtitle track.") },
    { ext: "webm", label: "WebM", description: mark("Small files for websites.") },
    { ext: "gif", label: "GIF", description: mark("A short silent loop, for chats and docs.") },
    { ext: "mp3", label: "MP3", description: mark("Keeps only the sound, as MP3.") },
  ],
  audio: [
    { ext: "mp3", label: "MP3", description: mark("Plays on any device.") },
    { ext: "m4a", label: "M4A", description: mark("For Apple devices, a bit smaller than MP3.") },
    { ext: "wav", label: "WAV", description: mark("Uncompressed, for editing. Big files.") },
    { ext: "flac", label: "FLAC", description: mark("Lossless, about half the size of WAV.") },
    { ext: "ogg", label: "OGG", description: mark("Open format, for games and Linux.") },
    {
      ext: "opus",
      label: "Opus",
      description: mark("Best quality for its size, for voice and streaming."),
    },
  ],
  image: [
    { ext: "jpg", label: "JPG", description: mark("For photos. Opens everywhere.") },
    { ext: "png", label: "PNG", description: mark("Sharp edges and transparency, bigger files.") },
    { ext: "webp", label: "WebP", description: mark("Small files for websites.") },
    {
      ext: "avif",
      label: "AVIF",
      description: mark("Smallest files, opens in recent browsers and apps."),
    },
    { ext: "jxl", label: "JXL", description: mark("JPEG XL: small and sharp, newer apps only.") },
    { ext: "tiff", label: "TIFF", description: mark("For print and archiving.") },
  ],
};

export interface FormatGroup {
  label: string;
  formats: readonly string[];
}

/** What a file of each kind may become, grouped as the format selects show it. */
export const FORMAT_GROUPS: Readonly<Record<Kind, readonly FormatGroup[]>> = {
  video: [
    { label: mark("Video"), formats: WRITABLE.video },
    { label: mark("Sound only"), formats: WRITABLE.audio },
    { label: mark("Still image (first frame)"), formats: WRITABLE.image },
  ],
  audio: [{ label: mark("Audio"), formats: WRITABLE.audio }],
  image: [{ label: mark("Image"), formats: WRITABLE.image }],
};

// Kinds in the order the kind test looks at them; gif and apng are settled before.
const KIND_TEST_ORDER: readonly Kind[] = ["image", "audio", "video"];

/** The formats written as a silent looping animation. */
const ANIMATIONS: readonly string[] = ["gif", "apng"];

export function isAnimation(ext: string): boolean {
  return ANIMATIONS.includes(ext);
}

/** The lower-cased text after the last "."; empty when there is none or it holds a separator. */
export function extensionOf(path: string): string {
  const dot = path.lastIndexOf(".");
  if (dot < 0) return "";
  const tail = path.slice(dot + 1);
  return /[/\\]/.test(tail) ? "" : tail.toLowerCase();
}

function lastSeparator(path: string): number {
  return Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\"));
}

/** The path without its last component; a path without a separator comes back unchanged. */
export function folderOf(path: string): string {
  const cut = lastSeparator(path);
  return cut < 0 ? path : path.slice(0, cut);
}

/** The path's last component (the whole path when it has no separator). */
export function fileNameOf(path: string): string {
  return path.slice(lastSeparator(path) + 1);
}

/** A folder's own name; a trailing separator ("/media/out/") does not make it empty. */
export function folderNameOf(dir: string): string {
  const trimmed = dir.replace(/[/\\]+$/, "");
  return trimmed === "" ? dir : fileNameOf(trimmed);
}

/** The kind of media an extension (as found, aliases included) holds, or null when not accepted. */
export function kindOf(ext: string): Kind | null {
  if (isAnimation(ext)) return "video";
  return (
    KIND_TEST_ORDER.find((kind) => WRITABLE[kind].includes(ext) || READ_ONLY[kind].includes(ext)) ??
    null
  );
}

export function canonicalExt(ext: string): string {
  return ALIASES[ext] ?? ext;
}

export function isWritable(ext: string): boolean {
  const canonical = canonicalExt(ext);
  return KINDS.some((kind) => WRITABLE[kind].includes(canonical));
}

export function defaultVideoCodec(container: string): string {
  return DEFAULT_VIDEO_CODECS[container] ?? "h264";
}

export function audioEncoderOf(container: string): string {
  return AUDIO_ENCODERS[container] ?? "aac";
}
