// Offers the newest engine on the service when it differs from the one the program installed:
// a link, the download's per cent while it runs, and the install's failure in plain words. It is
// held back during a conversion run, since swapping the engine folder could fail the next file.
import { useEffect, useRef, useState } from "preact/hooks";
import type { AppWindow } from "../../app/window";
import { installErrorMessage, installPercent } from "../../conversion/install";
import { errorText } from "../../error-text";
import { t } from "../../i18n/translate";
import { useListShape } from "../hooks";

export interface EngineUpdateLinkProps {
  win: AppWindow;
  installed: string;
  // The service's host name, for the message of a failed download.
  serviceHost: string;
}

export function EngineUpdateLink({ win, installed, serviceHost }: EngineUpdateLinkProps) {
  const { converting } = useListShape(win.feed);
  const [latest, setLatest] = useState<string | null>(null);
  const [pct, setPct] = useState<number | null>(null);
  const [error, setError] = useState("");
  const shown = useRef(true);

  useEffect(() => {
    win.latestEngine().then(
      (version) => shown.current && setLatest(version),
      () => undefined,
    );
    return () => void (shown.current = false);
  }, [win]);

  async function update() {
    setError("");
    setPct(0);
    try {
      await win.installEngine(
        (progress) => shown.current && setPct(Math.round(installPercent(progress))),
      );
    } catch (failure) {
      if (shown.current) setError(installErrorMessage(errorText(failure), serviceHost));
    }
    if (shown.current) setPct(null);
  }

  if (latest === null || latest === installed.trim()) return null;
  return (
    <div class="engine-update">
      {pct === null ? (
        // The reason sits on a wrapper: a disabled button shows no tooltip of its own.
        <span title={converting ? t("Available when the conversions finish") : undefined}>
          <button type="button" class="link-button" disabled={converting} onClick={update}>
            {t("Update to FFmpeg {version}", { version: latest })}
          </button>
        </span>
      ) : (
        <span class="muted tabular">{t("Downloading {pct}%", { pct })}</span>
      )}
      {error && (
        <p class="engine-update-error selectable" role="alert">
          {error}
        </p>
      )}
    </div>
  );
}
