// What the settings panel shows for a settings record: which blocks and rows appear, which
// sections start open, and the small texts that depend on the values.
import type { HardwareEncoders } from "../conversion/encoders";
import {
  FEATURED_FORMATS,
  KINDS,
  WRITABLE,
  isAnimation,
  type FeaturedFormat,
  type Kind,
} from "../conversion/formats";
import { isLossless } from "../conversion/lossless-sound";
import { FIXED_QUALITY_CODECS } from "../conversion/output-plan";
import { takesImageQuality } from "../conversion/quality-scales";
import { codecInEffect, type VideoCodec, type VideoSettings } from "../conversion/settings";
import { t } from "../i18n/translate";

/** The kinds the simple view has a block for: those present, or video alone for an empty list. */
export function simpleKinds(present: ReadonlySet<Kind>): Kind[] {
  return present.size === 0 ? ["video"] : KINDS.filter((kind) => present.has(kind));
}

export type Section = Kind | "all";

/** Whether a section of the advanced view is open for the kinds in the list. */
export function sectionOpen(section: Section, present: ReadonlySet<Kind>): boolean {
  if (section === "all") return false;
  return present.has(section) || (section === "video" && present.size === 0);
}

/** The button of a format among its kind's six, if it is one of them. */
export function featuredOf(kind: Kind, format: string): FeaturedFormat | undefined {
  return FEATURED_FORMATS[kind].find((featured) => featured.ext === format);
}

/** `same` as "Same format", any other format as its extension in capitals. */
export function formatDisplay(format: string): string {
  return format === "same" ? t("Same format") : format.toUpperCase();
}

/** The number typed into a megabytes field, or 1 when it is empty, not a number or below 1. */
export function megabytesFrom(text: string): number {
  const value = text.trim() === "" ? NaN : Number(text);
  return Number.isFinite(value) && value >= 1 ? value : 1;
}

/** Whether a quality or size aim applies: not to a copied stream, nor to a codec that sets its own size. */
export function takesAim(codec: VideoCodec): boolean {
  return codec !== "copy" && !FIXED_QUALITY_CODECS.includes(codec);
}

/** Which rows of the video section show for the video settings. */
export interface VideoRows {
  codec: boolean;
  aim: boolean;
  frames: boolean;
  sound: boolean;
  bitrate: boolean;
  hardware: boolean;
}

export function videoRows(video: VideoSettings): VideoRows {
  const { format } = video;
  const codec = codecInEffect(video);
  const videoLike = WRITABLE.video.includes(format) || format === "same";
  const moving = videoLike && !isAnimation(format);
  const aim = moving && takesAim(codec);
  const carriesSound = (moving && video.audio === "auto") || WRITABLE.audio.includes(format);
  return {
    codec: moving,
    aim,
    frames: videoLike && codec !== "copy",
    sound: moving,
    bitrate: carriesSound && !isLossless(format),
    hardware: aim,
  };
}

/** The detected hardware encoder for the codec shown, or null when none applies. */
export function hardwareEncoderFor(codec: VideoCodec, encoders: HardwareEncoders): string | null {
  if (codec === "hevc") return encoders.hevc;
  if (codec === "auto" || codec === "h264") return encoders.h264;
  return null;
}

/** Whether the image quality applies to an image format choice. */
export function hasImageQuality(format: string): boolean {
  return format === "same" || takesImageQuality(format);
}

/** The example name under the name ending: clip.mov saved with the ending and video format. */
export function exampleName(suffix: string, videoFormat: string): string {
  const ext = WRITABLE.video.includes(videoFormat) ? videoFormat : "mov";
  return `clip${suffix}.${ext}`;
}
