// The size model behind the estimates: how many kbit/s a video encoder is expected to spend on a
// picture.

// kbit/s of H.264 at quality 23 for a 1920×1080 picture.
const BASE_KBPS = 4500;
const REFERENCE_AREA = 1920 * 1080;
const AREA_EXPONENT = 0.75;
// Every 6 quality numbers halve or double the rate.
const QUALITY_STEP = 6;
// A hardware encoder makes files this much bigger.
const HARDWARE_FACTOR = 1.25;

const CODEC_FACTORS: Readonly<Record<string, number>> = {
  h264: 1,
  hevc: 0.6,
  vp9: 0.65,
  av1: 0.5,
  mpeg4: 1.8,
  mpeg2video: 2.5,
  wmv2: 2,
  libtheora: 1.6,
  prores: 32,
  ffv1: 25,
};
const OTHER_CODEC_FACTOR = 1.5;

// Bytes per second of one kbit/s.
export const BYTES_PER_KBIT = 125;

export function predictedVideoKbps(
  width: number,
  height: number,
  crf: number,
  codecKey: string,
  hardware: boolean,
): number {
  return (
    BASE_KBPS *
    ((width * height) / REFERENCE_AREA) ** AREA_EXPONENT *
    2 ** ((23 - crf) / QUALITY_STEP) *
    (CODEC_FACTORS[codecKey] ?? OTHER_CODEC_FACTOR) *
    (hardware ? HARDWARE_FACTOR : 1)
  );
}
