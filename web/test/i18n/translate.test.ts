// @vitest-environment happy-dom
import { afterEach, describe, expect, it, vi } from "vitest";
import { applyLanguage, currentLanguage } from "../../src/i18n/current";
import { mark, t } from "../../src/i18n/translate";

afterEach(() => {
  applyLanguage("en");
});

describe("applyLanguage", () => {
  it("makes the chosen language current and writes it to the document", () => {
    expect(applyLanguage("system", ["de-DE", "fr-CA"])).toBe("fr");
    expect(currentLanguage()).toBe("fr");
    expect(document.documentElement.lang).toBe("fr");
  });

  it("treats a stored code we do not speak like system", () => {
    expect(applyLanguage("de", ["it-IT"])).toBe("it");
    expect(document.documentElement.lang).toBe("it");
  });

  // The tests' set-up loads every table; fresh copies of the modules start with none loaded, as
  // the window does.
  it("applies a language once its table has loaded, and the latest choice wins", async () => {
    vi.resetModules();
    const fresh = await import("../../src/i18n/current");
    const { t: translate } = await import("../../src/i18n/translate");

    expect(fresh.applyLanguage("fr", [])).toBe("fr");
    expect(fresh.currentLanguage()).toBe("en");
    expect(translate("Add")).toBe("Add");
    expect(await fresh.languageApplied()).toBe("fr");
    expect(translate("Add")).toBe("Ajouter");
    expect(document.documentElement.lang).toBe("fr");

    fresh.applyLanguage("hi", []);
    const hindiApplied = fresh.languageApplied();
    fresh.applyLanguage("sv", []);
    await Promise.all([hindiApplied, fresh.languageApplied()]);
    expect(fresh.currentLanguage()).toBe("sv");
    expect(translate("Add")).toBe("Lägg till");

    // A language shown before applies at once.
    fresh.applyLanguage("fr", []);
    expect(fresh.currentLanguage()).toBe("fr");
  });
});

describe("t", () => {
  it("fills placeholders after translating", () => {
    applyLanguage("fr");
    expect(t("Converting {n} of {total}", { n: 2, total: 5 })).toBe("Conversion 2 sur 5");
  });

  it("lets a language put the placeholders in its own order", () => {
    applyLanguage("hi");
    expect(t("Converting {n} of {total}", { n: 2, total: 5 })).toBe("5 में से 2 कन्वर्ट हो रही है");
  });

  it("leaves a placeholder without a value visible", () => {
    expect(t("Converting {n} of {total}", { n: 2 })).toBe("Converting 2 of {total}");
    applyLanguage("sv");
    expect(t("Converting {n} of {total}", { total: 5 })).toBe("Konverterar {n} av 5");
  });

  it("returns placeholders untouched without values", () => {
    applyLanguage("es");
    expect(t("Converting {n} of {total}")).toBe("Convirtiendo {n} de {total}");
  });

  it("ignores values inherited by every object", () => {
    expect(t("{constructor} and {n}", { n: 1 })).toBe("{constructor} and 1");
  });

  it.each(["Not a key in any table", "constructor", "toString", "__proto__"])(
    "shows %j in English when the table has no entry",
    (text) => {
      applyLanguage("pt");
      expect(t(text)).toBe(text);
    },
  );

  it("turns values into text", () => {
    applyLanguage("it");
    expect(t("{n} converted", { n: 0 })).toBe("0 convertiti");
  });

  it("fills the service host into the two texts that name it", () => {
    applyLanguage("it");
    expect(
      t("Couldn't reach {host}. Check your internet connection and try again.", {
        host: "reelwise.app",
      }),
    ).toBe("Impossibile raggiungere reelwise.app. Controlla la connessione a Internet e riprova.");
    applyLanguage("id");
    expect(
      t("FFmpeg was downloaded but does not run on this computer. Contact us from {host}.", {
        host: "service.example",
      }),
    ).toBe(
      "FFmpeg sudah diunduh, tetapi tidak berjalan di komputer ini. Hubungi kami melalui service.example.",
    );
  });

  it("follows the current language for marked texts", () => {
    const label = mark("Stop");
    expect(label).toBe("Stop");
    applyLanguage("sv");
    expect(t(label)).not.toBe("Stop");
  });
});
