// The preferences dialog, titled "Settings": the interface language, the two privacy switches and
// what is in use, on three tabs. It opens on General; every change is kept at once.
import { useState } from "preact/hooks";
import type { AppWindow, WindowState } from "../../app/window";
import { mark, t } from "../../i18n/translate";
import { AboutTab } from "./about-tab";
import { GeneralTab } from "./general-tab";
import { Modal } from "./modal";
import { PrivacyTab } from "./privacy-tab";

type Tab = "general" | "privacy" | "about";

const TABS: ReadonlyArray<{ tab: Tab; label: string }> = [
  { tab: "general", label: mark("General") },
  { tab: "privacy", label: mark("Privacy") },
  { tab: "about", label: mark("About") },
];

export function PreferencesDialog({ win, state }: { win: AppWindow; state: WindowState }) {
  const [tab, setTab] = useState<Tab>("general");
  return (
    <Modal class="preferences-dialog" labelledBy="preferences-title" onClose={win.closePreferences}>
      <div class="preferences-header">
        <h2 id="preferences-title" class="dialog-title">
          {t("Settings")}
        </h2>
        <div class="segmented preferences-tabs" role="tablist">
          {TABS.map(({ tab: each, label }) => (
            <button
              type="button"
              role="tab"
              key={each}
              id={`preferences-tab-${each}`}
              aria-selected={each === tab}
              aria-controls="preferences-panel"
              data-autofocus={each === "general" ? true : undefined}
              onClick={() => setTab(each)}
            >
              {t(label)}
            </button>
          ))}
        </div>
      </div>
      <div id="preferences-panel" class="preferences-body" role="tabpanel" aria-labelledby={`preferences-tab-${tab}`}>
        {tab === "general" && <GeneralTab language={state.prefs.language} onChange={(language) => win.changePrefs({ language })} />}
        {tab === "privacy" && (
          <PrivacyTab
            prefs={state.prefs}
            onChange={win.changePrefs}
            onPolicy={() => win.openUrl(`${state.links.service}/privacy`)}
          />
        )}
        {tab === "about" && <AboutTab win={win} state={state} />}
      </div>
      <div class="preferences-footer">
        <button type="button" class="btn btn-primary" onClick={win.closePreferences}>
          {t("Done")}
        </button>
      </div>
    </Modal>
  );
}
