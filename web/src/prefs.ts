import { applyLanguage } from "./i18n/current";
import { parseRecord } from "./json-record";
import type { TextStore } from "./text-store";

/**
 * The user's choices that are not about conversions. Stored values are taken as they are, so a
 * hand-edited store may hold other types; fields the program does not know are carried along.
 */
export interface Prefs {
  language: string;
  usageStats: boolean;
  errorReports: boolean;
  [field: string]: unknown;
}

const PREFS_KEY = "prefs";

// Field order here is the order in which the record is written.
export const DEFAULT_PREFS: Readonly<Prefs> = {
  language: "system",
  usageStats: true,
  errorReports: false,
};

/** Reads the stored record; anything missing takes its default, an unreadable text gives the defaults. */
export function loadPrefs(store: TextStore): Prefs {
  return { ...DEFAULT_PREFS, ...parseRecord(readText(store) ?? "{}") };
}

/**
 * Merges the given fields into the record, writes the whole record at once and applies its
 * language. Returns the merged record, which stays the truth even when the write fails.
 */
export function changePrefs(
  store: TextStore,
  prefs: Prefs,
  fields: Partial<Prefs>,
  tags?: readonly string[],
): Prefs {
  const merged: Prefs = { ...prefs, ...fields };
  writeText(store, JSON.stringify(merged));
  applyLanguage(merged.language, tags);
  return merged;
}

function readText(store: TextStore): string | null {
  try {
    return store.getItem(PREFS_KEY);
  } catch {
    return null;
  }
}

function writeText(store: TextStore, text: string): void {
  try {
    store.setItem(PREFS_KEY, text);
  } catch {
    // A full or refused store loses only the copy on disk; the record in memory keeps the change.
  }
}
