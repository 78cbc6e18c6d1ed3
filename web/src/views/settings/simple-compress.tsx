// Simple compress: files keep their format and get smaller, by a strength or towards a size.
import { useId } from "preact/hooks";
import { COMPRESS_BY, QUICK_SIZES, STRENGTHS } from "../../app/panel-choices";
import type { ConversionSettings } from "../../conversion/settings";
import { t } from "../../i18n/translate";
import { MegabytesField, Segmented, useDisabled } from "./panel-controls";
import type { ChangeSettings } from "./change-settings";

export function SimpleCompress({
  settings,
  onChange,
}: {
  settings: ConversionSettings;
  onChange: ChangeSettings;
}) {
  const heading = useId();
  const strength = STRENGTHS.find((choice) => choice.value === settings.strength);
  return (
    <>
      <p class="compress-intro">
        {t(
          'Files keep their format and get smaller. Originals stay untouched: the copies end with "(compressed)".',
        )}{" "}
        {t(
          "Uncompressed and lossless audio (WAV, FLAC…) becomes MP3, the only way to make it much smaller.",
        )}
      </p>
      <div class="simple-block">
        <h3 class="block-heading" id={heading}>
          {t("Make files smaller by")}
        </h3>
        <Segmented
          labelledBy={heading}
          options={COMPRESS_BY}
          value={settings.compressBy}
          onChoose={(compressBy) => onChange({ compressBy })}
        />
      </div>
      {settings.compressBy === "look" ? (
        <div class="simple-block">
          <p class="block-note">
            {t(
              "Each video gets the smallest size that still looks the same, found by measuring a few samples. Audio and photos get medium compression.",
            )}
          </p>
        </div>
      ) : settings.compressBy === "strength" ? (
        <div class="simple-block">
          <Segmented
            label={t("Strength")}
            options={STRENGTHS}
            value={settings.strength}
            onChoose={(value) => onChange({ strength: value })}
          />
          {strength?.description && <p class="block-note">{t(strength.description)}</p>}
        </div>
      ) : (
        <TargetSize mb={settings.compressMb} onChange={(compressMb) => onChange({ compressMb })} />
      )}
    </>
  );
}

function TargetSize({ mb, onChange }: { mb: number; onChange(mb: number): void }) {
  const disabled = useDisabled();
  const field = useId();
  return (
    <div class="simple-block">
      <div class="target-size">
        <MegabytesField id={field} class="compress-mb" value={mb} onChange={onChange} />
        <label for={field} class="muted">
          {t("MB per file")}
        </label>
      </div>
      <div class="quick-sizes">
        {QUICK_SIZES.map((size) => (
          <button
            key={size.mb}
            type="button"
            class="quick-size"
            aria-pressed={size.mb === mb}
            disabled={disabled}
            onClick={() => onChange(size.mb)}
          >
            {size.name === null ? `${size.mb} MB` : `${t(size.name)} ${size.mb} MB`}
          </button>
        ))}
      </div>
      <p class="block-note">
        {t("Videos and audio aim at this size. Photos get medium compression.")}
      </p>
    </div>
  );
}
