// The fixed choices the settings panel offers: presets, strengths, quick sizes and the option
// lists of its selects. Texts are marked here and translated where they are drawn.
import type {
  CompressBy,
  Mode,
  Preset,
  RateMode,
  SoundMode,
  Strength,
  Task,
} from "../conversion/settings";
import { mark } from "../i18n/translate";

export interface Choice<T> {
  value: T;
  label: string;
  description?: string;
}

export const MODES: readonly Choice<Mode>[] = [
  { value: "simple", label: mark("Simple") },
  { value: "advanced", label: mark("Advanced") },
];

export const TASKS: readonly Choice<Task>[] = [
  { value: "convert", label: mark("Convert") },
  { value: "compress", label: mark("Compress") },
];

export const PRESETS: readonly Choice<Preset>[] = [
  { value: "best", label: mark("Best"), description: mark("Near-original quality. Bigger files.") },
  {
    value: "balanced",
    label: mark("Balanced"),
    description: mark("Looks the same to most eyes, much smaller."),
  },
  {
    value: "small",
    label: mark("Small"),
    description: mark("Smallest files, video up to 1080p. Good for sharing."),
  },
];

export const COMPRESS_BY: readonly Choice<CompressBy>[] = [
  { value: "strength", label: mark("Strength") },
  { value: "size", label: mark("Target size") },
  { value: "look", label: mark("Same look") },
];

export const STRENGTHS: readonly Choice<Strength>[] = [
  {
    value: "light",
    label: mark("Light"),
    description: mark("Barely visible changes. Saves a little."),
  },
  {
    value: "medium",
    label: mark("Medium"),
    description: mark("Video up to 1080p, photos up to 2560 px. Saves a lot."),
  },
  {
    value: "strong",
    label: mark("Strong"),
    description: mark("Video up to 720p, photos up to 1920 px. Smallest files."),
  },
];

/** Sizes offered as buttons under "MB per file"; brand names stay as they are in every language. */
export const QUICK_SIZES: readonly { mb: number; name: string | null }[] = [
  { mb: 10, name: "Discord" },
  { mb: 16, name: "WhatsApp" },
  { mb: 25, name: mark("Email") },
  { mb: 100, name: null },
];

export const RATE_MODES: readonly Choice<RateMode>[] = [
  { value: "quality", label: mark("Quality") },
  { value: "size", label: mark("File size") },
];

export const SOUND_MODES: readonly Choice<SoundMode>[] = [
  { value: "auto", label: mark("Convert") },
  { value: "copy", label: mark("Copy without re-encoding") },
  { value: "none", label: mark("Remove the sound") },
];

export const VIDEO_HEIGHTS: readonly number[] = [2160, 1440, 1080, 720, 480, 360, 240];
export const FRAME_RATES: readonly number[] = [60, 50, 30, 25, 24, 15, 10];
export const VIDEO_SOUND_KBPS: readonly number[] = [64, 96, 128, 160, 192, 256, 320];
export const AUDIO_KBPS: readonly number[] = [48, ...VIDEO_SOUND_KBPS];
export const IMAGE_SIDES: readonly number[] = [3840, 2560, 1920, 1280, 1024, 512];

export const CRF_RANGE = { min: 14, max: 36 } as const;
export const IMAGE_QUALITY_RANGE = { min: 30, max: 100 } as const;

/** The size an audio target starts at when the user switches from quality to file size. */
export const AUDIO_TARGET_START_MB = 10;

// Words for quality numbers, by the highest number each word covers.
const CRF_WORDS: readonly { upTo: number; word: string }[] = [
  { upTo: 20, word: mark("high") },
  { upTo: 25, word: mark("medium") },
  { upTo: 30, word: mark("low") },
  { upTo: Infinity, word: mark("very low") },
];

/** The word beside a quality number: high, medium, low or very low. */
export function crfWord(crf: number): string {
  return CRF_WORDS.find(({ upTo }) => crf <= upTo)!.word;
}
