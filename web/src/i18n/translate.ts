import { currentLanguage } from "./current";
import { loadedTable } from "./tables";

export type Values = Record<string, string | number>;

// A name in braces: letters, digits or underscores.
const PLACEHOLDER = /\{(\w+)\}/g;

/**
 * Turns an English text into the current language, then fills its {name} placeholders from
 * `values`. A placeholder without a value stays visible as it is; a text the current table does
 * not hold is shown in English.
 */
export function t(text: string, values?: Values): string {
  const translated = lookUp(text);
  return values ? fill(translated, values) : translated;
}

/**
 * Marks a text kept in the program's own tables (labels, hints, option names) for translation:
 * it is stored in English and passed to `t` when drawn, so it follows the current language.
 */
export function mark(text: string): string {
  return text;
}

function fill(text: string, values: Values): string {
  return text.replace(PLACEHOLDER, (whole, name: string) =>
    Object.hasOwn(values, name) ? String(values[name]) : whole,
  );
}

function lookUp(text: string): string {
  const language = currentLanguage();
  if (language === "en") return text;
  const table: Readonly<Record<string, string>> = loadedTable(language) ?? {};
  return Object.hasOwn(table, text) ? table[text] : text;
}
