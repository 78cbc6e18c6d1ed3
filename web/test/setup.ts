// Every language's table is loaded before the tests run, so that a test switches languages at
// once, as the window does for a language it has shown before.
import { LANGUAGES } from "../src/i18n/languages";
import { loadTable } from "../src/i18n/tables";

await Promise.all(LANGUAGES.map(({ code }) => loadTable(code)));
