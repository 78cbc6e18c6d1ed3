// Saves the settings record as a text and reads it back. The text may come from an earlier
// version or a hand edit, so every key is checked: a value of the right type is taken as it is
// (even outside the offered range), anything else falls back to the default.
import { isRecord, parseRecord } from "../json-record";
import type { TextStore } from "../text-store";
import {
  COMPRESS_BY,
  DEFAULT_SETTINGS,
  MODES,
  PRESETS,
  RATE_MODES,
  SOUND_MODES,
  STRENGTHS,
  TASKS,
  VIDEO_CODECS,
  type AudioSettings,
  type ConversionSettings,
  type ImageSettings,
  type KindFormats,
  type VideoSettings,
} from "./settings";

type Check = (value: unknown) => boolean;
type Checks<T> = { readonly [K in keyof T]: Check };

const isNumber: Check = (value) => typeof value === "number" && Number.isFinite(value);
const isText: Check = (value) => typeof value === "string";
const isFlag: Check = (value) => typeof value === "boolean";
const orNull =
  (check: Check): Check =>
  (value) =>
    value === null || check(value);
const oneOf =
  (choices: readonly string[]): Check =>
  (value) =>
    typeof value === "string" && choices.includes(value);
// Groups are merged key by key on their own, never taken whole.
const isGroup: Check = () => false;

const TOP: Checks<ConversionSettings> = {
  mode: oneOf(MODES),
  task: oneOf(TASKS),
  formats: isGroup,
  preset: oneOf(PRESETS),
  compressBy: oneOf(COMPRESS_BY),
  strength: oneOf(STRENGTHS),
  compressMb: isNumber,
  video: isGroup,
  audio: isGroup,
  image: isGroup,
  // Every start begins without a trim, whatever was stored.
  trimStart: () => false,
  trimEnd: () => false,
  hardware: isFlag,
  keepMetadata: isFlag,
  keepDates: isFlag,
  outDir: orNull(isText),
  suffix: isText,
};

const FORMATS: Checks<KindFormats> = { video: isText, audio: isText, image: isText };

const VIDEO: Checks<VideoSettings> = {
  format: isText,
  codec: oneOf(VIDEO_CODECS),
  rate: oneOf(RATE_MODES),
  crf: isNumber,
  targetMb: isNumber,
  height: isNumber,
  fps: isNumber,
  audio: oneOf(SOUND_MODES),
  audioKbps: isNumber,
};

const AUDIO: Checks<AudioSettings> = { format: isText, kbps: isNumber, targetMb: orNull(isNumber) };

const IMAGE: Checks<ImageSettings> = { format: isText, quality: isNumber, maxSide: isNumber };

// Top-level keys of the first stored layout; such a record is dropped as a whole.
const EARLIER_LAYOUT_KEYS = ["videoCodec", "format"];

const SETTINGS_KEY = "settings";

/** The stored settings over the defaults; broken or earlier-layout text gives the defaults. */
export function loadSettings(store: TextStore): ConversionSettings {
  const stored = parseRecord(store.getItem(SETTINGS_KEY) ?? "{}");
  const usable = stored !== null && !EARLIER_LAYOUT_KEYS.some((key) => key in stored);
  const from = usable ? stored : {};
  return {
    ...overlay(DEFAULT_SETTINGS, from, TOP),
    formats: overlay(DEFAULT_SETTINGS.formats, from.formats, FORMATS),
    video: overlay(DEFAULT_SETTINGS.video, from.video, VIDEO),
    audio: overlay(DEFAULT_SETTINGS.audio, from.audio, AUDIO),
    image: overlay(DEFAULT_SETTINGS.image, from.image, IMAGE),
  };
}

export function saveSettings(store: TextStore, settings: ConversionSettings): void {
  store.setItem(SETTINGS_KEY, JSON.stringify(settings));
}

/** The defaults with each stored value laid over them that passes its key's check. */
function overlay<T extends object>(defaults: T, stored: unknown, checks: Checks<T>): T {
  const result = { ...defaults };
  if (!isRecord(stored)) return result;
  for (const key of Object.keys(checks) as (keyof T & string)[]) {
    const value = stored[key];
    if (Object.hasOwn(stored, key) && checks[key](value)) result[key] = value as T[typeof key];
  }
  return result;
}
