import { t } from "../i18n/translate";

/** The column on the right where the conversion settings are chosen. */
export function SettingsColumn() {
  return <aside class="settings-column" aria-label={t("Settings")} />;
}
