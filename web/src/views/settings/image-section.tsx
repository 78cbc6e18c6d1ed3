// The rows of the advanced view's image section: format, quality and size limit.
import { useId } from "preact/hooks";
import { IMAGE_QUALITY_RANGE, IMAGE_SIDES } from "../../app/panel-choices";
import { hasImageQuality } from "../../app/panel-rules";
import type { ImageSettings } from "../../conversion/settings";
import { t } from "../../i18n/translate";
import { formatGroups, keepFormatOption } from "./format-options";
import { Row, Select, Slider } from "./panel-controls";
import type { ChangeSettings } from "./change-settings";

export function ImageSection({
  image,
  onChange,
}: {
  image: ImageSettings;
  onChange: ChangeSettings;
}) {
  const ids = { format: useId(), quality: useId(), side: useId() };
  const set = (fields: Partial<ImageSettings>) => onChange({ image: { ...image, ...fields } });
  return (
    <>
      <Row label={t("Become")} for={ids.format}>
        <Select
          id={ids.format}
          class="wide"
          value={image.format}
          options={[keepFormatOption()]}
          groups={formatGroups("image")}
          onChoose={(format) => set({ format })}
        />
      </Row>
      {hasImageQuality(image.format) && (
        <Row
          label={t("Quality")}
          for={ids.quality}
          hint={t("85 looks like the original for most photos.")}
        >
          <Slider
            id={ids.quality}
            min={IMAGE_QUALITY_RANGE.min}
            max={IMAGE_QUALITY_RANGE.max}
            value={image.quality}
            text={String(image.quality)}
            textClass="quality-text"
            onChange={(quality) => set({ quality })}
          />
        </Row>
      )}
      <Row label={t("Size")} for={ids.side}>
        <Select
          id={ids.side}
          class="wide"
          value={image.maxSide}
          options={[
            { value: 0, label: t("Keep original") },
            ...IMAGE_SIDES.map((px) => ({
              value: px,
              label: t("Longest side up to {px} px", { px }),
            })),
          ]}
          onChoose={(value) => set({ maxSide: Number(value) })}
        />
      </Row>
    </>
  );
}
