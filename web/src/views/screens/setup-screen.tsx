// Shown when no engine is installed: one button installs it, with progress and plain words for
// every way the install can fail.
import { useState } from "preact/hooks";
import { installErrorMessage, installPercent, installProgressText } from "../../conversion/install";
import { errorText } from "../../error-text";
import type { InstallProgress } from "../../conversion/engine-host";
import { t } from "../../i18n/translate";
import { Icon } from "../../look/icons";

export interface SetupScreenProps {
  install(onProgress: (progress: InstallProgress) => void): Promise<void>;
  // The service's host name, for the message of a failed download.
  serviceHost: string;
}

export function SetupScreen({ install, serviceHost }: SetupScreenProps) {
  const [progress, setProgress] = useState<InstallProgress | null>(null);
  const [error, setError] = useState("");

  async function start() {
    setError("");
    setProgress({ received: 0, total: 0, step: "download" });
    try {
      await install(setProgress);
    } catch (failure) {
      setProgress(null);
      setError(installErrorMessage(errorText(failure), serviceHost));
    }
  }

  return (
    <main class="setup">
      <div class="setup-column">
        <div class="setup-icons">
          <Icon name="video" size={24} />
          <Icon name="audio" size={24} />
          <Icon name="image" size={24} />
        </div>
        <h1>{t("Finish setting up Reelwise")}</h1>
        <p class="muted">
          {t(
            "Conversions run on FFmpeg, the open-source engine behind most video tools. Reelwise downloads it once from its official builds (about 150 MB) and checks it before use.",
          )}
        </p>
        {progress ? (
          <InstallBlock progress={progress} />
        ) : (
          <button type="button" class="btn btn-primary setup-button" onClick={start}>
            {error ? t("Try again") : t("Download FFmpeg")}
          </button>
        )}
        {error && (
          <p class="setup-error selectable" role="alert">
            {error}
          </p>
        )}
      </div>
    </main>
  );
}

function InstallBlock({ progress }: { progress: InstallProgress }) {
  const pct = installPercent(progress);
  const text = installProgressText(progress);
  return (
    <div class="install-block">
      <div
        class="install-track"
        role="progressbar"
        aria-label={text}
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={Math.floor(pct)}
      >
        <div class="install-fill" style={{ width: `${pct}%` }} />
      </div>
      <p class="install-text muted">{text}</p>
    </div>
  );
}
