// The strip under the toolbar that offers a newer version of Reelwise. It checks 5 seconds after
// it appears and every 6 hours after that; failed checks show nothing.
import { useEffect, useState } from "preact/hooks";
import {
  CHECK_EVERY_MS,
  DISMISSED_KEY,
  FIRST_CHECK_MS,
  advance,
  bannerShows,
  downloadPercent,
  hasNotes,
  type Download,
} from "../app/update-offer";
import type { Updater } from "../app/shell";
import { errorText } from "../error-text";
import type { TextStore } from "../text-store";
import type { UpdateRecord } from "../host/commands";
import { t } from "../i18n/translate";
import { Icon } from "../look/icons";

export interface UpdateBannerProps {
  updater: Updater;
  storage: TextStore;
  busy: boolean;
}

function readDismissed(storage: TextStore): string {
  try {
    return storage.getItem(DISMISSED_KEY) ?? "";
  } catch {
    return "";
  }
}

export function UpdateBanner({ updater, storage, busy }: UpdateBannerProps) {
  const [update, setUpdate] = useState<UpdateRecord | null>(null);
  const [download, setDownload] = useState<Download | null>(null);
  const [error, setError] = useState("");
  const [notesOpen, setNotesOpen] = useState(false);
  const [dismissed, setDismissed] = useState(() => readDismissed(storage));

  useEffect(() => {
    const check = () =>
      updater.check().then(
        (found) => found && setUpdate(found),
        () => undefined,
      );
    const first = setTimeout(check, FIRST_CHECK_MS);
    const every = setInterval(check, CHECK_EVERY_MS);
    return () => {
      clearTimeout(first);
      clearInterval(every);
    };
  }, [updater]);

  const offer = update && { version: update.version, downloading: download !== null };
  if (update === null || !bannerShows(offer, dismissed)) return null;

  function later() {
    if (update === null) return;
    try {
      storage.setItem(DISMISSED_KEY, update.version);
    } catch {
      // Without storage the choice lasts until the program ends.
    }
    setDismissed(update.version);
  }

  async function install() {
    if (update === null) return;
    setError("");
    let progress: Download = { size: 0, received: 0 };
    setDownload(progress);
    try {
      await updater.downloadAndInstall(update, (message) => {
        progress = advance(progress, message);
        setDownload(progress);
      });
      await updater.restart();
    } catch (failure) {
      setDownload(null);
      setError(errorText(failure));
    }
  }

  const notes = error === "" && hasNotes(update.notes);
  return (
    <div class="update-banner" role="region" aria-label={t("A new version of Reelwise is available.")}>
      <div class="update-row">
        <span class="update-text">
          {error ? t("Update failed: {error}", { error }) : t("A new version of Reelwise is available.")}
        </span>
        {notes && (
          <button type="button" class="link-button update-notes-toggle" onClick={() => setNotesOpen(!notesOpen)}>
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
              onClick={install}
            >
              {t("Update and restart")}
            </button>
            <button type="button" class="btn update-later" title={t("Later")} aria-label={t("Later")} onClick={later}>
              <Icon name="close" size={12} />
            </button>
          </>
        )}
      </div>
      {notes && notesOpen && <p class="update-notes muted selectable">{update.notes}</p>}
    </div>
  );
}
