import { describe, expect, it } from "vitest";
import { KEYS } from "../../src/i18n/keys";
import type { Table } from "../../src/i18n/keys";
import { TABLE_LOADERS, type TranslatedLanguage } from "../../src/i18n/tables";

const TABLES = Object.fromEntries(
  await Promise.all(
    Object.entries(TABLE_LOADERS).map(async ([code, load]) => [code, await load()] as const),
  ),
) as Record<TranslatedLanguage, Table>;
const tables = Object.entries(TABLES);

function placeholders(text: string): string[] {
  return [...text.matchAll(/\{\w+\}/g)].map((match) => match[0]).sort();
}

function count(text: string, word: string): number {
  return text.split(word).length - 1;
}

// Names that are never translated and must survive in every language where the key has them.
const TECHNICAL_NAMES = [
  "FFmpeg",
  "Reelwise",
  "H.264",
  "MP3",
  "MP4",
  "MOV",
  "WAV",
  "FLAC",
  "JPEG XL",
  "PCM",
  "TTA",
  "WavPack",
  "LGPL/GPL",
  "HTTP",
  "Final Cut",
  "Linux",
  "kbps",
  "MB",
  "px",
  "1080p",
  "720p",
];

describe("the key list", () => {
  it("holds 258 distinct keys", () => {
    expect(KEYS).toHaveLength(258);
    expect(new Set(KEYS).size).toBe(KEYS.length);
  });

  it("carries the service host only as a placeholder", () => {
    const withHost = KEYS.filter((key) => key.includes("{host}"));
    expect(withHost).toHaveLength(3);
    expect(KEYS.filter((key) => /reelwise\.\w|https?:/i.test(key))).toEqual([]);
  });
});

describe("the tables", () => {
  it("exist for the seven languages besides English", () => {
    expect(Object.keys(TABLES).sort()).toEqual(["es", "fr", "hi", "id", "it", "pt", "sv"]);
  });

  describe.each(tables)("%s", (_code, table) => {
    it("holds exactly the keys of the list", () => {
      expect(Object.keys(table).sort()).toEqual([...KEYS].sort());
    });

    it("keeps every placeholder of each key, and no other", () => {
      const wrong = KEYS.filter(
        (key) => placeholders(table[key]).join() !== placeholders(key).join(),
      ).map((key) => [key, table[key]]);
      expect(wrong).toEqual([]);
    });

    it("keeps technical names and the product name unchanged", () => {
      const wrong = KEYS.flatMap((key) =>
        TECHNICAL_NAMES.filter((name) => count(table[key], name) < count(key, name)).map((name) => [
          key,
          name,
          table[key],
        ]),
      );
      expect(wrong).toEqual([]);
    });

    it("holds no address, only the {host} placeholder", () => {
      expect(KEYS.filter((key) => /reelwise\.\w|https?:|www\./i.test(table[key]))).toEqual([]);
    });

    it("writes every text out, with the ellipsis character", () => {
      const wrong = KEYS.filter((key) => table[key].trim() === "" || table[key].includes("..."));
      expect(wrong).toEqual([]);
      const lostEllipsis = KEYS.filter((key) => key.endsWith("…") && !table[key].endsWith("…"));
      expect(lostEllipsis).toEqual([]);
    });
  });

  it.each([
    [
      "Converting {n} of {total}",
      {
        fr: "Conversion {n} sur {total}",
        es: "Convirtiendo {n} de {total}",
        pt: "Convertendo {n} de {total}",
        it: "Conversione {n} di {total}",
        sv: "Konverterar {n} av {total}",
        id: "Mengonversi {n} dari {total}",
        hi: "{total} में से {n} कन्वर्ट हो रही है",
      },
    ],
    [
      "{n} converted",
      {
        fr: "{n} converti(s)",
        es: "{n} convertidos",
        pt: "{n} convertidos",
        it: "{n} convertiti",
        sv: "{n} konverterade",
        id: "{n} dikonversi",
        hi: "{n} कन्वर्ट हुईं",
      },
    ],
    [
      "Same as this computer ({language})",
      {
        fr: "Comme cet ordinateur ({language})",
        es: "Igual que este equipo ({language})",
        pt: "Igual a este computador ({language})",
        it: "Come questo computer ({language})",
        sv: "Samma som datorn ({language})",
        id: "Sama dengan komputer ini ({language})",
        hi: "इस कंप्यूटर जैसी ({language})",
      },
    ],
  ] as const)("translate %j as fixed", (key, expected) => {
    expect(Object.fromEntries(tables.map(([code, table]) => [code, table[key]]))).toEqual(expected);
  });

  it("writes Hindi in Devanagari", () => {
    const latinOnly = KEYS.filter((key) => !/[\u0900-\u097F]/.test(TABLES.hi[key]));
    expect(latinOnly).toEqual([]);
  });
});
