// The rows of the advanced view that apply to every file: trim, name ending, metadata and dates.
import { useId } from "preact/hooks";
import { exampleName } from "../../app/panel-rules";
import { cleanNameEnding, NAME_ENDING_LIMIT } from "../../conversion/name-ending";
import type { ConversionSettings } from "../../conversion/settings";
import { t } from "../../i18n/translate";
import { CheckRow, Row, TimeEntry, useDisabled } from "./panel-controls";
import type { ChangeSettings } from "./change-settings";

export function AllFilesSection({
  settings,
  onChange,
}: {
  settings: ConversionSettings;
  onChange: ChangeSettings;
}) {
  const disabled = useDisabled();
  const ids = { start: useId(), to: useId(), suffix: useId() };
  return (
    <>
      <Row
        label={t("Keep")}
        for={ids.start}
        hint={t("Videos and audio only. Leave empty for the whole file.")}
      >
        <TimeEntry
          id={ids.start}
          labelledBy={`${ids.start}-label`}
          placeholder="0:00"
          value={settings.trimStart}
          onChange={(trimStart) => onChange({ trimStart })}
        />
        <span class="muted trim-to" id={ids.to}>
          {t("to")}
        </span>
        <TimeEntry
          labelledBy={`${ids.start}-label ${ids.to}`}
          placeholder={t("end")}
          value={settings.trimEnd}
          onChange={(trimEnd) => onChange({ trimEnd })}
        />
      </Row>
      <Row
        label={t("Name ending")}
        for={ids.suffix}
        hint={t("clip.mov is saved as {name}", {
          name: exampleName(settings.suffix, settings.video.format),
        })}
      >
        <input
          id={ids.suffix}
          class="field wide"
          type="text"
          placeholder={t("nothing")}
          maxLength={NAME_ENDING_LIMIT}
          value={settings.suffix}
          disabled={disabled}
          onInput={(event) => {
            const field = event.currentTarget;
            const suffix = cleanNameEnding(field.value);
            // Refused characters disappear as they are typed.
            if (field.value !== suffix) field.value = suffix;
            onChange({ suffix });
          }}
        />
      </Row>
      <CheckRow
        label={t("Keep dates, location and other metadata")}
        checked={settings.keepMetadata}
        onChange={(keepMetadata) => onChange({ keepMetadata })}
      />
      <CheckRow
        label={t("Give new files the date of the original")}
        checked={settings.keepDates}
        onChange={(keepDates) => onChange({ keepDates })}
      />
    </>
  );
}
