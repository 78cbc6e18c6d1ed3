// Simple convert: what each kind of file in the list becomes, and a quality preset.
import { useId } from "preact/hooks";
import { PRESETS } from "../../app/panel-choices";
import { featuredOf, formatDisplay, simpleKinds } from "../../app/panel-rules";
import { FEATURED_FORMATS, type Kind } from "../../conversion/formats";
import type { ConversionSettings } from "../../conversion/settings";
import { mark, t } from "../../i18n/translate";
import { formatGroups } from "./format-options";
import { OptionGroups, RadioButtons, Segmented, useDisabled } from "./panel-controls";
import type { ChangeSettings } from "./change-settings";

const HEADINGS: Readonly<Record<Kind, string>> = {
  video: mark("Videos become"),
  audio: mark("Audio files become"),
  image: mark("Images become"),
};

export function SimpleConvert(props: {
  settings: ConversionSettings;
  kinds: ReadonlySet<Kind>;
  onChange: ChangeSettings;
}) {
  const { settings, onChange } = props;
  const heading = useId();
  const preset = PRESETS.find((choice) => choice.value === settings.preset);
  const choose = (kind: Kind, format: string) =>
    onChange({ formats: { ...settings.formats, [kind]: format } });
  return (
    <>
      {simpleKinds(props.kinds).map((kind) => (
        <FormatBlock
          key={kind}
          kind={kind}
          format={settings.formats[kind]}
          onChoose={(format) => choose(kind, format)}
        />
      ))}
      <div class="simple-block">
        <h3 class="block-heading" id={heading}>
          {t("Quality")}
        </h3>
        <Segmented
          labelledBy={heading}
          options={PRESETS}
          value={settings.preset}
          onChoose={(value) => onChange({ preset: value })}
        />
        {preset?.description && <p class="block-note">{t(preset.description)}</p>}
      </div>
    </>
  );
}

function FormatBlock(props: { kind: Kind; format: string; onChoose(format: string): void }) {
  const { kind, format, onChoose } = props;
  const disabled = useDisabled();
  const heading = useId();
  const featured = featuredOf(kind, format);
  const buttons = FEATURED_FORMATS[kind].map(({ ext, label, description }) => ({
    value: ext,
    label,
    title: t(description),
  }));
  return (
    <div class="simple-block">
      <h3 class="block-heading" id={heading}>
        {t(HEADINGS[kind])}
      </h3>
      <RadioButtons
        class="format-grid"
        labelledBy={heading}
        options={buttons}
        value={featured ? format : null}
        onChoose={onChoose}
      />
      <select
        class={featured ? "field other-formats" : "field other-formats chosen"}
        aria-label={t("Other formats…")}
        value={featured ? "" : format}
        disabled={disabled}
        onChange={(event) => onChoose(event.currentTarget.value)}
      >
        <option value="" disabled>
          {t("Other formats…")}
        </option>
        <OptionGroups groups={formatGroups(kind)} />
      </select>
      <p class="block-note">
        {featured
          ? t(featured.description)
          : t("Converts to {format}.", { format: formatDisplay(format) })}
      </p>
    </div>
  );
}
