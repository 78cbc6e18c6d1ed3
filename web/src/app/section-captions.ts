// The one-line captions beside the titles of the advanced view's sections: what each section's
// settings come to, so that a closed section still shows what it holds.
import { CODEC_LABELS, WRITABLE, isAnimation } from "../conversion/formats";
import { isLossless } from "../conversion/lossless-sound";
import { ANIMATION_FPS } from "../conversion/output-plan";
import {
  codecInEffect,
  type AudioSettings,
  type ConversionSettings,
  type ImageSettings,
  type VideoSettings,
} from "../conversion/settings";
import { t } from "../i18n/translate";
import { formatDisplay, hasImageQuality, takesAim } from "./panel-rules";

export function videoCaption(video: VideoSettings): string {
  const format = formatDisplay(video.format);
  if (isAnimation(video.format)) return `${format}, ${video.fps || ANIMATION_FPS} fps`;
  if (WRITABLE.audio.includes(video.format)) return t("sound only, {format}", { format });
  if (WRITABLE.image.includes(video.format)) return t("first frame, {format}", { format });
  const codec = codecInEffect(video);
  const parts = [format];
  if (codec !== "auto") parts.push(codec === "copy" ? t("copied") : t(CODEC_LABELS[codec]));
  if (takesAim(codec))
    parts.push(video.rate === "size" ? `${video.targetMb} MB` : t("quality {n}", { n: video.crf }));
  if (video.height > 0) parts.push(`≤${video.height}p`);
  return parts.join(", ");
}

export function audioCaption(audio: AudioSettings): string {
  const aim = isLossless(audio.format)
    ? t("lossless")
    : audio.targetMb !== null
      ? `${audio.targetMb} MB`
      : `${audio.kbps} kbps`;
  return `${formatDisplay(audio.format)}, ${aim}`;
}

export function imageCaption(image: ImageSettings): string {
  const parts = [formatDisplay(image.format)];
  if (hasImageQuality(image.format)) parts.push(t("quality {n}", { n: image.quality }));
  if (image.maxSide > 0) parts.push(`≤${image.maxSide} px`);
  return parts.join(", ");
}

export function allFilesCaption(settings: ConversionSettings): string {
  const parts: string[] = [];
  if (settings.trimStart > 0 || settings.trimEnd > 0) parts.push(t("trimmed"));
  if (settings.suffix !== "")
    parts.push(t('names end with "{suffix}"', { suffix: settings.suffix }));
  if (!settings.keepMetadata) parts.push(t("no metadata"));
  if (!settings.keepDates) parts.push(t("new file dates"));
  return parts.length > 0 ? parts.join(", ") : t("whole files, same names");
}
