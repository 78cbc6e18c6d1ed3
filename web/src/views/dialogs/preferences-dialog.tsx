// The preferences dialog, titled "Settings": the interface language, the two privacy switches and
// what is in use, on three tabs. It opens on General; every change is kept at once.
import { useState } from "preact/hooks";
import type { AppWindow } from "../../app/window";
import type { WindowState } from "../../app/window-state";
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

// Keys that move between the tabs, as the step each one takes or the tab it goes to.
const TAB_KEYS: Readonly<Record<string, (at: number) => number>> = {
  ArrowLeft: (at) => at - 1,
  ArrowRight: (at) => at + 1,
  Home: () => 0,
  End: () => TABS.length - 1,
};

export function PreferencesDialog({ win, state }: { win: AppWindow; state: WindowState }) {
  const [tab, setTab] = useState<Tab>("general");
  // The tab list is one stop of the Tab key; the arrow keys, Home and End choose and focus a tab.
  const onTabKey = (event: KeyboardEvent) => {
    const move = TAB_KEYS[event.key];
    if (!move) return;
    event.preventDefault();
    const at = TABS.findIndex((each) => each.tab === tab);
    const next = (move(at) + TABS.length) % TABS.length;
    setTab(TABS[next].tab);
    document.getElementById(`preferences-tab-${TABS[next].tab}`)?.focus();
  };
  return (
    <Modal class="preferences-dialog" labelledBy="preferences-title" onClose={win.closePreferences}>
      <div class="preferences-header">
        <h2 id="preferences-title" class="dialog-title">
          {t("Settings")}
        </h2>
        <div
          class="segmented preferences-tabs"
          role="tablist"
          aria-labelledby="preferences-title"
          onKeyDown={onTabKey}
        >
          {TABS.map(({ tab: each, label }) => (
            <button
              type="button"
              role="tab"
              key={each}
              id={`preferences-tab-${each}`}
              aria-selected={each === tab}
              aria-controls="preferences-panel"
              tabIndex={each === tab ? 0 : -1}
              data-autofocus={each === "general" ? true : undefined}
              onClick={() => setTab(each)}
            >
              {t(label)}
            </button>
          ))}
        </div>
      </div>
      <div
        id="preferences-panel"
        class="preferences-body"
        role="tabpanel"
        aria-labelledby={`preferences-tab-${tab}`}
      >
        {tab === "general" && (
          <GeneralTab
            language={state.prefs.language}
            onChange={(language) => win.changePrefs({ language })}
          />
        )}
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
