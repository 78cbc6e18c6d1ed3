// The switch between the simple and the advanced view at the top of the settings column.
import { MODES } from "../../app/panel-choices";
import type { Mode } from "../../conversion/settings";
import { t } from "../../i18n/translate";
import { Segmented } from "./panel-controls";
import type { ChangeSettings } from "./change-settings";

export function ModeBar({ mode, onChange }: { mode: Mode; onChange: ChangeSettings }) {
  return (
    <div class="mode-bar">
      <Segmented
        label={t("Settings mode")}
        options={MODES}
        value={mode}
        onChoose={(value) => onChange({ mode: value })}
      />
    </div>
  );
}
