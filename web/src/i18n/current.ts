import { chooseLanguage, systemLanguageTags } from "./choice";
import type { LanguageCode } from "./languages";
import { loadTable, tableReady } from "./tables";

// One language for the whole front end; English until a language is first applied.
let current: LanguageCode = "en";
// The language most recently asked for, which may still be loading.
let latest: LanguageCode = "en";
let applied: Promise<LanguageCode> = Promise.resolve(current);

/**
 * Chooses the language from the preference and the computer's language tags and makes it the
 * current one, writing it to the document's language attribute, where other code reads it back.
 * A language whose table is loaded applies at once; another applies once its table has loaded,
 * unless a later call asked for a different language meanwhile (`languageApplied` tells when).
 * Returns the language chosen. Nothing is redrawn here; the views rebuild themselves when the
 * preference changes.
 */
export function applyLanguage(
  preference: unknown,
  tags: readonly string[] = systemLanguageTags(),
): LanguageCode {
  const chosen = chooseLanguage(preference, tags);
  latest = chosen;
  const apply = (): LanguageCode => {
    if (latest === chosen) makeCurrent(chosen);
    return current;
  };
  // A table that cannot be loaded leaves the interface in the language it is in.
  applied = tableReady(chosen)
    ? Promise.resolve(apply())
    : loadTable(chosen).then(apply, () => current);
  return chosen;
}

/** Resolves with the current language once the language last asked for has been applied. */
export function languageApplied(): Promise<LanguageCode> {
  return applied;
}

export function currentLanguage(): LanguageCode {
  return current;
}

function makeCurrent(language: LanguageCode): void {
  current = language;
  if (typeof document !== "undefined") document.documentElement.lang = language;
}
