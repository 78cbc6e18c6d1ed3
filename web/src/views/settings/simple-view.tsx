// The simple view: a task, then either a format per kind and a quality preset, or how much
// to compress.
import { TASKS } from "../../app/panel-choices";
import type { Kind } from "../../conversion/formats";
import type { ConversionSettings } from "../../conversion/settings";
import { t } from "../../i18n/translate";
import { Segmented } from "./panel-controls";
import type { ChangeSettings } from "./change-settings";
import { SimpleCompress } from "./simple-compress";
import { SimpleConvert } from "./simple-convert";

export function SimpleView(props: {
  settings: ConversionSettings;
  kinds: ReadonlySet<Kind>;
  onChange: ChangeSettings;
}) {
  const { settings, kinds, onChange } = props;
  return (
    <div class="simple-view">
      <Segmented
        label={t("What to do")}
        options={TASKS}
        value={settings.task}
        onChoose={(task) => onChange({ task })}
      />
      {settings.task === "convert" ? (
        <SimpleConvert settings={settings} kinds={kinds} onChange={onChange} />
      ) : (
        <SimpleCompress settings={settings} onChange={onChange} />
      )}
    </div>
  );
}
