// The strip under the toolbar that offers a newer version of Reelwise. When to check, Later and
// the install belong to the window's version update; this draws the offer and passes on presses.
import { useState } from "preact/hooks";
import { bannerShows, downloadPercent, hasNotes } from "../../app/update-offer";
import type { VersionUpdate } from "../../app/version-update";
import { t } from "../../i18n/translate";
import { Icon } from "../../look/icons";
import { useStore } from "../hooks";

export interface UpdateBannerProps {
  versionUpdate: VersionUpdate;
  busy: boolean;
}

export function UpdateBanner({ versionUpdate, busy }: UpdateBannerProps) {
  const { update, download, error, dismissed } = useStore(versionUpdate.state);
  const [notesOpen, setNotesOpen] = useState(false);

  const offer = update && { version: update.version, downloading: download !== null };
  if (update === null || !bannerShows(offer, dismissed)) return null;

  const notes = error === "" && hasNotes(update.notes);
  return (
    <div
      class="update-banner"
      role="region"
      aria-label={t("A new version of Reelwise is available.")}
    >
      <div class="update-row">
        <span class="update-text">
          {error
            ? t("Update failed: {error}", { error })
            : t("A new version of Reelwise is available.")}
        </span>
        {notes && (
          <button
            type="button"
            class="link-button update-notes-toggle"
            onClick={() => setNotesOpen(!notesOpen)}
          >
            {notesOpen ? t("Hide changes") : t("What's new")}
          </button>
        )}
        <span class="update-gap" />
        {download ? (
          <span class="muted">{t("Downloading {pct}%", { pct: downloadPercent(download) })}</span>
        ) : (
          <>
            <button
              type="button"
              class="btn btn-bordered update-install"
              disabled={busy}
              title={busy ? t("Available when the conversions finish") : undefined}
              onClick={() => void versionUpdate.install()}
            >
              {t("Update and restart")}
            </button>
            <button
              type="button"
              class="btn update-later"
              title={t("Later")}
              aria-label={t("Later")}
              onClick={versionUpdate.later}
            >
              <Icon name="close" size={12} />
            </button>
          </>
        )}
      </div>
      {notes && notesOpen && <p class="update-notes muted selectable">{update.notes}</p>}
    </div>
  );
}
