// The About tab: the program's version and release date, the engine in use with its update link,
// and where the engine and the program come from.
import type { AppWindow } from "../../app/window";
import type { WindowState } from "../../app/window-state";
import { engineLine } from "../../app/engine-line";
import { hostOf, serviceHostOf } from "../../app/links";
import { releaseDate, releaseDateText } from "../../app/release-date";
import { t } from "../../i18n/translate";
import { EngineUpdateLink } from "./engine-update-link";

export function AboutTab({ win, state }: { win: AppWindow; state: WindowState }) {
  const released = releaseDate(state.appVersion);
  const { service, engineProject } = state.links;
  return (
    <dl class="pref-grid">
      <dt class="pref-term">{t("Version")}</dt>
      <dd>
        <span class="tabular">{state.appVersion || "?"}</span>
        {released && (
          <span class="pref-released muted">
            {t("released {date}", { date: releaseDateText(released, state.language) })}
          </span>
        )}
      </dd>
      <dt class="pref-term">{t("Engine")}</dt>
      <dd>
        <div>{engineLine(state, t)}</div>
        {state.engineVersion !== null && (
          <EngineUpdateLink
            win={win}
            installed={state.engineVersion}
            serviceHost={serviceHostOf(state.links)}
          />
        )}
      </dd>
      <dt class="pref-term">{t("Third-party")}</dt>
      <dd class="pref-small muted">
        {t(
          "Conversions use FFmpeg, free software under the LGPL/GPL, downloaded from its official builds. It is not part of Reelwise.",
        )}{" "}
        <button
          type="button"
          class="link-button"
          onClick={() => win.openUrl(`${engineProject}/legal.html`)}
        >
          {hostOf(engineProject)}
        </button>
      </dd>
      <dt class="pref-term">{t("Website")}</dt>
      <dd>
        <button type="button" class="link-button" onClick={() => win.openUrl(service)}>
          {hostOf(service)}
        </button>
      </dd>
    </dl>
  );
}
