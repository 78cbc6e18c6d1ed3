// Changes of the conversion settings and of the preferences, each stored as it is made.
import { resolvePlan, type ConversionSettings } from "../conversion/settings";
import { saveSettings } from "../conversion/stored-settings";
import { currentLanguage, languageApplied } from "../i18n/current";
import { changePrefs, type Prefs } from "../prefs";
import type { WindowContext } from "./window-state";

export interface SettingsActions {
  changeSettings(fields: Partial<ConversionSettings>): void;
  pickOutputFolder(): Promise<void>;
  /** Resolves once the language of the changed preferences is shown. */
  changePrefs(fields: Partial<Prefs>): Promise<void>;
}

export function settingsActions({ shell, state, patch, busy }: WindowContext): SettingsActions {
  function changeSettings(fields: Partial<ConversionSettings>): void {
    const merged = { ...state.get().settings, ...fields };
    try {
      saveSettings(shell.storage, merged);
    } catch {
      // A full or refused store keeps the change for this run only.
    }
    patch({ settings: merged, plan: resolvePlan(merged) });
  }

  // A cancelled or failed picker changes nothing.
  async function pickOutputFolder(): Promise<void> {
    if (busy()) return;
    const folder = await shell.pickFolder().catch(() => null);
    if (folder !== null) changeSettings({ outDir: folder });
  }

  return {
    changeSettings,
    pickOutputFolder,
    changePrefs: (fields) => {
      const merged = changePrefs(shell.storage, state.get().prefs, fields);
      patch({ prefs: merged, language: currentLanguage() });
      // A language whose texts were not loaded yet is shown once they are.
      return languageApplied().then((language) => {
        if (state.get().language !== language) patch({ language });
      });
    },
  };
}
