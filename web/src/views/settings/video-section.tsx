// The rows of the advanced view's video section; which of them show depends on the format and
// codec chosen.
import { useId } from "preact/hooks";
import {
  CRF_RANGE,
  FRAME_RATES,
  RATE_MODES,
  SOUND_MODES,
  VIDEO_HEIGHTS,
  VIDEO_SOUND_KBPS,
  crfWord,
} from "../../app/panel-choices";
import { hardwareEncoderFor, videoRows } from "../../app/panel-rules";
import { encoderLabel, type HardwareEncoders } from "../../conversion/encoders";
import { CODEC_LABELS, isAnimation } from "../../conversion/formats";
import { ANIMATION_FPS, ANIMATION_HEIGHT } from "../../conversion/output-plan";
import {
  codecChoices,
  codecInEffect,
  type ConversionSettings,
  type VideoCodec,
  type VideoSettings,
} from "../../conversion/settings";
import { mark, t } from "../../i18n/translate";
import { formatGroups, keepFormatOption } from "./format-options";
import { CheckRow, MegabytesField, Row, Segmented, Select, Slider } from "./panel-controls";
import type { ChangeSettings } from "./change-settings";

// Hints under the codec select for the codecs that need one.
const CODEC_HINTS: Partial<Record<VideoCodec, string>> = {
  copy: mark("Fastest, no quality loss. Fails when the codec does not fit the new format."),
  prores: mark("For editing apps. Very big files."),
  ffv1: mark("Lossless, for archiving. Very big files."),
};

function codecName(codec: VideoCodec): string {
  if (codec === "auto") return t("Automatic");
  if (codec === "copy") return t("Copy without re-encoding");
  return t(CODEC_LABELS[codec]);
}

export function VideoSection(props: {
  settings: ConversionSettings;
  encoders: HardwareEncoders;
  onChange: ChangeSettings;
}) {
  const { settings, encoders, onChange } = props;
  const video = settings.video;
  const ids = {
    format: useId(),
    codec: useId(),
    aim: useId(),
    amount: useId(),
    height: useId(),
    fps: useId(),
    sound: useId(),
    kbps: useId(),
  };
  const set = (fields: Partial<VideoSettings>) => onChange({ video: { ...video, ...fields } });
  const rows = videoRows(video);
  const codec = codecInEffect(video);
  const animation = isAnimation(video.format);
  const encoder = hardwareEncoderFor(codec, encoders);
  const family = encoder && encoderLabel(encoder);

  return (
    <>
      <Row label={t("Become")} for={ids.format}>
        <Select
          id={ids.format}
          class="wide"
          value={video.format}
          options={[keepFormatOption()]}
          groups={formatGroups("video")}
          onChoose={(format) => set({ format })}
        />
      </Row>
      {rows.codec && (
        <Row label={t("Codec")} for={ids.codec} hint={CODEC_HINTS[codec] && t(CODEC_HINTS[codec])}>
          <Select
            id={ids.codec}
            class="wide"
            value={codec}
            options={codecChoices(video.format).map((value) => ({
              value,
              label: codecName(value),
            }))}
            onChoose={(value) => set({ codec: value as VideoCodec })}
          />
        </Row>
      )}
      {rows.aim && (
        <>
          <Row label={t("Aim for")} for={ids.aim} group>
            <Segmented
              id={ids.aim}
              labelledBy={`${ids.aim}-label`}
              options={RATE_MODES}
              value={video.rate}
              onChoose={(rate) => set({ rate })}
            />
          </Row>
          {video.rate === "quality" ? (
            <Row
              label={t("Quality")}
              for={ids.amount}
              hint={t("Lower numbers look better and make bigger files.")}
            >
              <Slider
                id={ids.amount}
                min={CRF_RANGE.min}
                max={CRF_RANGE.max}
                value={video.crf}
                text={`${video.crf} ${t(crfWord(video.crf))}`}
                textClass="crf-text"
                onChange={(crf) => set({ crf })}
              />
            </Row>
          ) : (
            <Row
              label={t("Each file")}
              for={ids.amount}
              hint={t("Approximate. Very small targets look blocky.")}
            >
              <MegabytesField
                id={ids.amount}
                class="mb-field"
                value={video.targetMb}
                onChange={(targetMb) => set({ targetMb })}
              />
              <span class="muted">MB</span>
            </Row>
          )}
        </>
      )}
      {rows.frames && (
        <>
          <Row label={t("Resolution")} for={ids.height}>
            <Select
              id={ids.height}
              class="wide"
              value={video.height}
              options={[
                {
                  value: 0,
                  label: animation
                    ? t("Up to {height}p", { height: ANIMATION_HEIGHT })
                    : t("Keep original"),
                },
                ...VIDEO_HEIGHTS.map((height) => ({
                  value: height,
                  label: t("Up to {height}p", { height }),
                })),
              ]}
              onChoose={(value) => set({ height: Number(value) })}
            />
          </Row>
          <Row label={t("Frame rate")} for={ids.fps}>
            <Select
              id={ids.fps}
              class="wide"
              value={video.fps}
              options={[
                { value: 0, label: animation ? `${ANIMATION_FPS} fps` : t("Keep original") },
                ...FRAME_RATES.map((fps) => ({ value: fps, label: `${fps} fps` })),
              ]}
              onChoose={(value) => set({ fps: Number(value) })}
            />
          </Row>
        </>
      )}
      {rows.sound && (
        <Row label={t("Sound")} for={ids.sound}>
          <Select
            id={ids.sound}
            class="wide"
            value={video.audio}
            options={SOUND_MODES.map((mode) => ({ value: mode.value, label: t(mode.label) }))}
            onChoose={(value) => set({ audio: value as VideoSettings["audio"] })}
          />
        </Row>
      )}
      {rows.bitrate && (
        <Row label={t("Bitrate")} for={ids.kbps}>
          <Select
            id={ids.kbps}
            class="wide"
            value={video.audioKbps}
            options={VIDEO_SOUND_KBPS.map((kbps) => ({ value: kbps, label: `${kbps} kbps` }))}
            onChoose={(value) => set({ audioKbps: Number(value) })}
          />
        </Row>
      )}
      {rows.hardware && (
        <CheckRow
          label={t("Hardware encoding")}
          hint={
            family
              ? t("{encoder}: much faster, files slightly bigger.", { encoder: family })
              : t("No hardware encoder for this codec on this computer.")
          }
          checked={settings.hardware && encoder !== null}
          disabled={encoder === null}
          onChange={(hardware) => onChange({ hardware })}
        />
      )}
    </>
  );
}
