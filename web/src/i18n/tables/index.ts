import type { Table } from "../keys";
import type { LanguageCode } from "../languages";

export type TranslatedLanguage = Exclude<LanguageCode, "en">;

// One table per language but English, which is the source text itself. Each is a file of its own
// in the bundle, fetched when its language is first applied: a window in English reads none of
// them, and one in another language reads only its own.
export const TABLE_LOADERS: Record<TranslatedLanguage, () => Promise<Table>> = {
  fr: () => import("./fr").then((module) => module.fr),
  es: () => import("./es").then((module) => module.es),
  pt: () => import("./pt").then((module) => module.pt),
  it: () => import("./it").then((module) => module.it),
  sv: () => import("./sv").then((module) => module.sv),
  id: () => import("./id").then((module) => module.id),
  hi: () => import("./hi").then((module) => module.hi),
};

const loaded = new Map<TranslatedLanguage, Table>();

/** The language's table if it has been loaded; English has none. */
export function loadedTable(language: TranslatedLanguage): Table | undefined {
  return loaded.get(language);
}

/** Whether the language's texts can be shown now, without loading anything. */
export function tableReady(language: LanguageCode): boolean {
  return language === "en" || loaded.has(language);
}

/** Loads the language's table once; later calls find it loaded. */
export async function loadTable(language: LanguageCode): Promise<void> {
  if (tableReady(language)) return;
  const code = language as TranslatedLanguage;
  loaded.set(code, await TABLE_LOADERS[code]());
}
