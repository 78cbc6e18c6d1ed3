// The grouped format lists of the format selects, translated for drawing.
import { FORMAT_GROUPS, type Kind } from "../../conversion/formats";
import { t } from "../../i18n/translate";
import type { Option, OptionGroup } from "./panel-controls";

export function formatGroups(kind: Kind): OptionGroup[] {
  return FORMAT_GROUPS[kind].map((group) => ({
    label: t(group.label),
    options: group.formats.map((format) => ({ value: format, label: format.toUpperCase() })),
  }));
}

/** The first option of the advanced view's format selects. */
export function keepFormatOption(): Option<string> {
  return { value: "same", label: t("Keep each file's format") };
}
