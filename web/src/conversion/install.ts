// What the engine setup screen and the engine update link show while the engine installs: the
// progress as a per cent and a line of text, and the message for a failed install.
import { t } from "../i18n/translate";
import type { InstallProgress } from "./engine-host";
import { roundHalfUp } from "./numbers";

const MIB = 1024 * 1024;

/** 100 while unpacking; otherwise the share of the current archive received, 0 when its size is unknown. */
export function installPercent(progress: InstallProgress): number {
  if (progress.step === "extract") return 100;
  if (progress.total !== 0) return (progress.received / progress.total) * 100;
  return 0;
}

/** Bytes as whole mebibytes: 78.4 MiB → 78. */
export function mebibytes(bytes: number): number {
  return roundHalfUp(bytes / MIB);
}

/** "Installing…", "Downloading {done} of {total} MB" once the size is known, else "Connecting…". */
export function installProgressText(progress: InstallProgress): string {
  if (progress.step === "extract") return t("Installing…");
  if (progress.total !== 0) {
    return t("Downloading {done} of {total} MB", {
      done: mebibytes(progress.received),
      total: mebibytes(progress.total),
    });
  }
  return t("Connecting…");
}

// The host's install error texts, told apart by pieces that the host keeps in them. The first
// rule that matches decides; a text that none matches is shown as it is.
const RULES: ReadonlyArray<{
  matches: (error: string) => boolean;
  message: (host: string) => string;
}> = [
  {
    matches: (error) =>
      error.startsWith("offline:") || /error sending request|dns|connect/i.test(error),
    message: () =>
      t("Couldn't reach the download server. Check your internet connection and try again."),
  },
  {
    matches: (error) => error.startsWith("no FFmpeg build"),
    message: () => t("There is no FFmpeg build for this kind of computer yet."),
  },
  {
    matches: (error) => error.startsWith("checksum mismatch"),
    message: () => t("The download was damaged. Try again."),
  },
  {
    matches: (error) => error.includes("does not run") || error.includes("expected files"),
    message: (host) =>
      t("FFmpeg was downloaded but does not run on this computer. Contact us from {host}.", {
        host,
      }),
  },
];

/** The message for a failed engine install, from the host's error text; `host` is the service host name. */
export function installErrorMessage(error: string, host: string): string {
  const rule = RULES.find((candidate) => candidate.matches(error));
  return rule ? rule.message(host) : t("Couldn't install FFmpeg: {error}", { error });
}
