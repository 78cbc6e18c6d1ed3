// The General tab: the interface language, applied as soon as it is chosen.
import { chooseLanguage, systemLanguageTags } from "../../i18n/choice";
import { isLanguageCode, LANGUAGES, languageName } from "../../i18n/languages";
import { t } from "../../i18n/translate";

export function GeneralTab({
  language,
  onChange,
}: {
  language: string;
  onChange(language: string): void;
}) {
  const system = languageName(chooseLanguage("system", systemLanguageTags()));
  return (
    <div class="pref-grid">
      <label class="pref-term" for="preferences-language">
        {t("Language")}
      </label>
      <select
        id="preferences-language"
        class="field"
        // A stored language that is not offered (an older or edited record) is taken as "system".
        value={isLanguageCode(language) ? language : "system"}
        onChange={(event) => onChange(event.currentTarget.value)}
      >
        <option value="system">
          {t("Same as this computer ({language})", { language: system })}
        </option>
        {LANGUAGES.map(({ code, name }) => (
          <option key={code} value={code} lang={code}>
            {name}
          </option>
        ))}
      </select>
    </div>
  );
}
