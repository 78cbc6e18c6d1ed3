import type { Table } from "../keys";
import type { LanguageCode } from "../languages";

// One table per language but English, which is the source text itself.
export const TABLES: Partial<Record<Exclude<LanguageCode, "en">, Table>> = {};
