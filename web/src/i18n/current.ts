import { chooseLanguage, systemLanguageTags } from "./choice";
import type { LanguageCode } from "./languages";

// One language for the whole front end; English until a language is first applied.
let current: LanguageCode = "en";

/**
 * Makes the language chosen from the preference and the computer's language tags the current
 * one, and writes it to the document's language attribute, where other code reads it back.
 * Nothing is redrawn here; the views rebuild themselves when the preference changes.
 */
export function applyLanguage(
  preference: unknown,
  tags: readonly string[] = systemLanguageTags(),
): LanguageCode {
  current = chooseLanguage(preference, tags);
  if (typeof document !== "undefined") document.documentElement.lang = current;
  return current;
}

export function currentLanguage(): LanguageCode {
  return current;
}
