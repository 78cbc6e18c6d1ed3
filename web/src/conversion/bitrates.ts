// The bitrates a run asks for: video that fills a size target, sound that fills one, and the
// sound bitrate kept within what each encoder takes.
import { audioEncoderOf } from "./formats";
import { clamp } from "./numbers";
import type { AudioSettings } from "./settings";

/** Kilobits in one MB of 1,048,576 bytes. */
const KBIT_PER_MB = 8192;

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

/**
 * The sound bitrate the engine receives for a container: the chosen one, kept within what the
 * container's encoder takes.
 */
export function sentAudioKbps(container: string, kbps: number): number {
  const range = AUDIO_BITRATE_RANGES[audioEncoderOf(container)];
  return range ? clamp(kbps, range.low, range.high) : kbps;
}

// Whole kbit/s of 90 %, multiplied first so that whole inputs give exact results.
function ninetyPercent(kbps: number): number {
  return Math.floor((kbps * 9) / 10);
}
