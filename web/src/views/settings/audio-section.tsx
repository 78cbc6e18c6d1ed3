// The rows of the advanced view's audio section: format, then a bitrate or a size per file.
import { useId } from "preact/hooks";
import { AUDIO_KBPS, AUDIO_TARGET_START_MB, RATE_MODES } from "../../app/panel-choices";
import { isLossless } from "../../conversion/lossless-sound";
import type { AudioSettings } from "../../conversion/settings";
import { t } from "../../i18n/translate";
import { formatGroups, keepFormatOption } from "./format-options";
import { MegabytesField, Row, Segmented, Select } from "./panel-controls";
import type { ChangeSettings } from "./change-settings";

export function AudioSection({
  audio,
  onChange,
}: {
  audio: AudioSettings;
  onChange: ChangeSettings;
}) {
  const ids = { format: useId(), aim: useId(), amount: useId() };
  const set = (fields: Partial<AudioSettings>) => onChange({ audio: { ...audio, ...fields } });
  const { targetMb } = audio;
  return (
    <>
      <Row label={t("Become")} for={ids.format}>
        <Select
          id={ids.format}
          class="wide"
          value={audio.format}
          options={[keepFormatOption()]}
          groups={formatGroups("audio")}
          onChoose={(format) => set({ format })}
        />
      </Row>
      {!isLossless(audio.format) && (
        <>
          <Row label={t("Aim for")} for={ids.aim} group>
            <Segmented
              id={ids.aim}
              labelledBy={`${ids.aim}-label`}
              options={RATE_MODES}
              value={targetMb === null ? "quality" : "size"}
              onChoose={(rate) => set({ targetMb: rate === "size" ? AUDIO_TARGET_START_MB : null })}
            />
          </Row>
          {targetMb === null ? (
            <Row
              label={t("Bitrate")}
              for={ids.amount}
              hint={t("128 kbps is fine for voice, 192 and up for music.")}
            >
              <Select
                id={ids.amount}
                class="wide"
                value={audio.kbps}
                options={AUDIO_KBPS.map((kbps) => ({ value: kbps, label: `${kbps} kbps` }))}
                onChoose={(value) => set({ kbps: Number(value) })}
              />
            </Row>
          ) : (
            <Row
              label={t("Each file")}
              for={ids.amount}
              hint={t("The bitrate is picked per file, between 32 and 320 kbps.")}
            >
              <MegabytesField
                id={ids.amount}
                class="mb-field"
                value={targetMb}
                onChange={(mb) => set({ targetMb: mb })}
              />
              <span class="muted">MB</span>
            </Row>
          )}
        </>
      )}
    </>
  );
}
