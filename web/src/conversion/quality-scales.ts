// How one quality number becomes each encoder's own quality arguments. Video quality is the
// settings' crf-like number (lower is better); image quality runs 30..100 (higher is better).
import { clamp, decimal, roundHalfUp } from "./numbers";

type Scale = (q: number) => string[];

interface VideoScale {
  matches: (encoder: string) => boolean;
  args: Scale;
}

const named =
  (...names: string[]) =>
  (encoder: string) =>
    names.includes(encoder);
const family = (suffix: string) => (encoder: string) => encoder.endsWith(suffix);

/** VP9 and AV1 run on a wider crf range than x264: 23 becomes 31. */
const widerCrf = (q: number) => decimal(roundHalfUp((q * 135) / 100));

// Tried in order; the first match wins. The suffix rows cover the hardware encoders.
const VIDEO_SCALES: readonly VideoScale[] = [
  { matches: named("libx264", "libx265"), args: (q) => ["-preset", "medium", "-crf", decimal(q)] },
  {
    matches: named("libvpx-vp9"),
    args: (q) => ["-crf", widerCrf(q), "-b:v", "0", "-row-mt", "1"],
  },
  { matches: named("libsvtav1"), args: (q) => ["-crf", widerCrf(q), "-preset", "8"] },
  {
    matches: named("prores_ks"),
    args: (q) => ["-profile:v", q <= 20 ? "3" : "2", "-vendor", "apl0"],
  },
  { matches: named("ffv1"), args: () => ["-level", "3"] },
  // Theora's own scale runs 0..10 with 10 best, the other way round from the qscale below.
  {
    matches: named("libtheora"),
    args: (q) => ["-q:v", decimal(clamp(roundHalfUp(10 - (q - 14) / 3), 0, 10))],
  },
  {
    matches: family("_videotoolbox"),
    args: (q) => ["-q:v", decimal(clamp(100 - (q - 13) * 4, 1, 100))],
  },
  {
    matches: family("_nvenc"),
    args: (q) => ["-preset", "p5", "-rc", "vbr", "-cq", decimal(q), "-b:v", "0"],
  },
  { matches: family("_qsv"), args: (q) => ["-global_quality", decimal(q)] },
  {
    matches: family("_amf"),
    args: (q) => ["-rc", "cqp", "-qp_i", decimal(q), "-qp_p", decimal(q)],
  },
];

/** The qscale of the older MPEG-family encoders (mpeg4, mpeg2video, wmv2): 2 best, 31 worst. */
const GENERIC_SCALE: Scale = (q) => ["-q:v", decimal(clamp(roundHalfUp((q - 15) / 2), 2, 31))];

export function videoQualityArgs(encoder: string, q: number): string[] {
  const scale = VIDEO_SCALES.find((row) => row.matches(encoder))?.args ?? GENERIC_SCALE;
  return scale(q);
}

/** Image formats whose encoder takes the quality number. */
const IMAGE_SCALES: Readonly<Record<string, Scale>> = {
  jpg: (q) => ["-q:v", decimal(roundHalfUp(2 + ((100 - q) * 29) / 100))],
  webp: (q) => ["-c:v", "libwebp", "-quality", decimal(q)],
  avif: (q) => [
    "-c:v",
    "libaom-av1",
    "-still-picture",
    "1",
    "-crf",
    decimal(roundHalfUp(5 + ((100 - q) * 50) / 100)),
    "-cpu-used",
    "6",
  ],
  // The distance always carries one decimal: 1.5, 4.0.
  jxl: (q) => ["-c:v", "libjxl", "-distance", (roundHalfUp(100 - q) / 10).toFixed(1)],
};

/**
 * The other formats are written without loss. These need arguments of their own; the rest take
 * the encoder the output extension implies.
 */
const LOSSLESS_IMAGE_ARGS: Readonly<Record<string, readonly string[]>> = {
  jp2: ["-c:v", "libopenjpeg"],
  tiff: ["-compression_algo", "deflate"],
};

export function takesImageQuality(format: string): boolean {
  return Object.hasOwn(IMAGE_SCALES, format);
}

/** The encoder arguments of an image format; `q` is null for a format written without loss. */
export function imageQualityArgs(format: string, q: number | null): string[] {
  if (q === null) return [...(LOSSLESS_IMAGE_ARGS[format] ?? [])];
  return IMAGE_SCALES[format]?.(q) ?? [];
}
