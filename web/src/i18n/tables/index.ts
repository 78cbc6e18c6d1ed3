import type { Table } from "../keys";
import type { LanguageCode } from "../languages";
import { es } from "./es";
import { fr } from "./fr";
import { hi } from "./hi";
import { id } from "./id";
import { it } from "./it";
import { pt } from "./pt";
import { sv } from "./sv";

// One table per language but English, which is the source text itself.
export const TABLES: Record<Exclude<LanguageCode, "en">, Table> = { fr, es, pt, it, sv, id, hi };
