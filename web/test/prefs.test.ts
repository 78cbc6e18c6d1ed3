import { afterEach, describe, expect, it } from "vitest";
import { applyLanguage, currentLanguage } from "../src/i18n/current";
import { DEFAULT_PREFS, changePrefs, loadPrefs } from "../src/prefs";
import type { TextStore } from "../src/text-store";

// A store of texts like local storage, counting writes so that one change can be shown to be one write.
class MapStore implements TextStore {
  readonly texts = new Map<string, string>();
  writes = 0;

  constructor(entries: Record<string, string> = {}) {
    for (const [key, text] of Object.entries(entries)) this.texts.set(key, text);
  }

  getItem(key: string): string | null {
    return this.texts.get(key) ?? null;
  }

  setItem(key: string, value: string): void {
    this.writes += 1;
    this.texts.set(key, value);
  }
}

afterEach(() => {
  applyLanguage("en");
});

describe("loadPrefs", () => {
  it.each([
    ["nothing stored", undefined, DEFAULT_PREFS],
    [
      "a stored language",
      '{"language":"fr"}',
      { language: "fr", usageStats: true, errorReports: false },
    ],
    ["a text that is not JSON", '{"language":"fr"', DEFAULT_PREFS],
    ["JSON that is not an object", '"fr"', DEFAULT_PREFS],
    ["a list", '["fr"]', DEFAULT_PREFS],
    ["null", "null", DEFAULT_PREFS],
    [
      "every field and one we do not know",
      '{"theme":"dark","errorReports":true,"language":"sv","usageStats":false}',
      { language: "sv", usageStats: false, errorReports: true, theme: "dark" },
    ],
    [
      "values of another type, unchecked",
      '{"usageStats":"no"}',
      { ...DEFAULT_PREFS, usageStats: "no" },
    ],
  ])("with %s", (_case, stored, expected) => {
    const store = new MapStore(stored === undefined ? {} : { prefs: stored });
    expect(loadPrefs(store)).toEqual(expected);
  });

  it("gives a stored French preference with default switches, and French once applied", () => {
    const prefs = loadPrefs(new MapStore({ prefs: '{"language":"fr"}' }));
    expect(applyLanguage(prefs.language, ["en-US"])).toBe("fr");
    expect([prefs.usageStats, prefs.errorReports]).toEqual([true, false]);
  });

  it("follows the computer's languages when nothing is stored", () => {
    const prefs = loadPrefs(new MapStore());
    expect(applyLanguage(prefs.language, ["pt-BR"])).toBe("pt");
  });

  it("gives the defaults when the store cannot be read", () => {
    const store: TextStore = {
      getItem: () => {
        throw new Error("refused");
      },
      setItem: () => {},
    };
    expect(loadPrefs(store)).toEqual(DEFAULT_PREFS);
  });
});

describe("changePrefs", () => {
  it("writes the whole record at once, in field order, with unknown fields carried along", () => {
    const store = new MapStore({ prefs: '{"theme":"dark","errorReports":false,"language":"it"}' });
    const prefs = changePrefs(store, loadPrefs(store), { errorReports: true });
    expect(store.writes).toBe(1);
    expect(store.texts.get("prefs")).toBe(
      '{"language":"it","usageStats":true,"errorReports":true,"theme":"dark"}',
    );
    expect(prefs.errorReports).toBe(true);
  });

  it("stores the defaults as compact JSON on a first change", () => {
    const store = new MapStore();
    changePrefs(store, loadPrefs(store), { usageStats: true });
    expect(store.texts.get("prefs")).toBe(
      '{"language":"system","usageStats":true,"errorReports":false}',
    );
  });

  it("replaces a broken stored text at the next change", () => {
    const store = new MapStore({ prefs: "not json" });
    changePrefs(store, loadPrefs(store), { language: "hi" });
    expect(JSON.parse(store.texts.get("prefs") ?? "")).toEqual({
      ...DEFAULT_PREFS,
      language: "hi",
    });
  });

  it.each([
    ["sv", ["fr-FR"], "sv"],
    ["system", ["es-ES"], "es"],
    ["de", ["id-ID"], "id"],
  ])("applies the language %s with the computer's %j as %s", (language, tags, expected) => {
    const store = new MapStore();
    changePrefs(store, loadPrefs(store), { language }, tags);
    expect(currentLanguage()).toBe(expected);
  });

  it("keeps the change in memory when the store refuses the write", () => {
    const store: TextStore = {
      getItem: () => null,
      setItem: () => {
        throw new Error("quota exceeded");
      },
    };
    const prefs = changePrefs(store, loadPrefs(store), { language: "fr" }, []);
    expect(prefs.language).toBe("fr");
    expect(currentLanguage()).toBe("fr");
  });

  it("reads the store only when loading", () => {
    const store = new MapStore();
    let prefs = loadPrefs(store);
    store.texts.set("prefs", '{"usageStats":false}');
    prefs = changePrefs(store, prefs, { errorReports: true });
    expect(prefs.usageStats).toBe(true);
  });
});
