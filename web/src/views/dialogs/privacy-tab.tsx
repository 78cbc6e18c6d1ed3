// The Privacy tab: what leaves the computer, and the two switches that decide it.
import type { Prefs } from "../../prefs";
import { mark, t } from "../../i18n/translate";

type Switch = "usageStats" | "errorReports";

const SWITCHES: ReadonlyArray<{ field: Switch; title: string; description: string }> = [
  {
    field: "usageStats",
    title: mark("Share anonymous usage statistics"),
    description: mark(
      'Counts installs, app launches and which formats are converted, for example "MOV to MP4, compress". When a conversion fails, its error message is included, with file names and folders removed. No account, no computer ID.',
    ),
  },
  {
    field: "errorReports",
    title: mark("Send error reports automatically"),
    description: mark(
      "When a conversion fails, also sends a bug report with your system details (operating system, FFmpeg version, hardware encoders). Helps fix bugs you might not report.",
    ),
  },
];

export interface PrivacyTabProps {
  prefs: Prefs;
  onChange(fields: Partial<Prefs>): void;
  onPolicy(): void;
}

export function PrivacyTab({ prefs, onChange, onPolicy }: PrivacyTabProps) {
  return (
    <div>
      <p class="pref-intro muted">
        {t(
          "Reelwise converts everything on this computer. Your files are never uploaded. Anonymous usage statistics are on by default, and you can turn them off here.",
        )}
      </p>
      {SWITCHES.map(({ field, title, description }) => (
        <label class="switch-row" key={field}>
          <input
            type="checkbox"
            checked={prefs[field] === true}
            aria-labelledby={`switch-${field}-title`}
            aria-describedby={`switch-${field}-description`}
            onChange={(event) => onChange({ [field]: event.currentTarget.checked })}
          />
          <span class="switch-text">
            <span id={`switch-${field}-title`} class="switch-title">
              {t(title)}
            </span>
            <span id={`switch-${field}-description`} class="switch-description muted">
              {t(description)}
            </span>
          </span>
        </label>
      ))}
      <button type="button" class="link-button pref-policy" onClick={onPolicy}>
        {t("Read the privacy policy")}
      </button>
    </div>
  );
}
