// The column on the right where the conversion settings are chosen: the mode bar, the simple or
// the advanced view, and the output folder bar. Every change goes straight to the window, which
// merges and stores it; during a run every control is disabled.
import type { HardwareEncoders } from "../../conversion/encoders";
import type { Kind } from "../../conversion/formats";
import type { ConversionSettings } from "../../conversion/settings";
import { t } from "../../i18n/translate";
import { AdvancedView } from "./advanced-view";
import type { ChangeSettings } from "./change-settings";
import { ModeBar } from "./mode-bar";
import { OutputFolderBar } from "./output-folder-bar";
import { PanelDisabled } from "./panel-controls";
import { SimpleView } from "./simple-view";

export interface SettingsPanelProps {
  settings: ConversionSettings;
  kinds: ReadonlySet<Kind>;
  encoders: HardwareEncoders;
  busy: boolean;
  onChange: ChangeSettings;
  onPickFolder(): void;
}

export function SettingsColumn(props: SettingsPanelProps) {
  const { settings, kinds, encoders, busy, onChange } = props;
  return (
    <section class="settings-column" aria-labelledby="settings-column-title">
      <h2 id="settings-column-title" class="visually-hidden">
        {t("Settings")}
      </h2>
      <PanelDisabled.Provider value={busy}>
        <ModeBar mode={settings.mode} onChange={onChange} />
        {/* Focusable so that the keyboard can scroll it while a run disables every control; as a
            stop of the Tab key it is named after the view it shows. */}
        <div
          class="settings-view"
          tabIndex={0}
          role="group"
          aria-label={t(settings.mode === "simple" ? "Simple" : "Advanced")}
        >
          {settings.mode === "simple" ? (
            <SimpleView settings={settings} kinds={kinds} onChange={onChange} />
          ) : (
            <AdvancedView
              settings={settings}
              kinds={kinds}
              encoders={encoders}
              onChange={onChange}
            />
          )}
        </div>
        <OutputFolderBar outDir={settings.outDir} onChange={onChange} onPick={props.onPickFolder} />
      </PanelDisabled.Provider>
    </section>
  );
}
