import { isLanguageCode, type LanguageCode } from "./languages";

/**
 * Picks the interface language from the stored preference and the computer's language tags
 * (most preferred first). A preference that names a listed language wins; anything else, such
 * as "system" or a code we do not speak, follows the first tag whose primary part we speak.
 */
export function chooseLanguage(preference: unknown, tags: readonly string[]): LanguageCode {
  if (isLanguageCode(preference)) return preference;
  for (const tag of tags) {
    const primary = tag.split("-")[0].toLowerCase();
    if (isLanguageCode(primary)) return primary;
  }
  return "en";
}

/** The web view's preferred language tags; the single preferred tag where no list is offered. */
export function systemLanguageTags(): readonly string[] {
  if (typeof navigator === "undefined") return [];
  if (navigator.languages?.length) return navigator.languages;
  return navigator.language ? [navigator.language] : [];
}
