import { describe, expect, it } from "vitest";
import { DEFAULT_SETTINGS, type ConversionSettings } from "../../src/conversion/settings";
import { loadSettings, saveSettings } from "../../src/conversion/stored-settings";
import type { TextStore } from "../../src/text-store";

function storeWith(text?: string): TextStore & { items: Map<string, string> } {
  const items = new Map<string, string>();
  if (text !== undefined) items.set("settings", text);
  return {
    items,
    getItem: (key) => items.get(key) ?? null,
    setItem: (key, value) => void items.set(key, value),
  };
}

function settings(patch: Partial<ConversionSettings> = {}): ConversionSettings {
  return { ...DEFAULT_SETTINGS, ...patch };
}

describe("loadSettings", () => {
  it("gives the defaults for an empty store", () => {
    expect(loadSettings(storeWith())).toEqual(DEFAULT_SETTINGS);
  });

  it.each([
    ["not JSON", "{mode:"],
    ["a list", "[1,2]"],
    ["a number", "5"],
    ["null", "null"],
    ["an empty text", ""],
    ["the earlier layout (videoCodec)", '{"videoCodec":"hevc","mode":"advanced"}'],
    ["the earlier layout (format)", '{"format":"webm","task":"compress"}'],
  ])("gives the defaults for %s", (_, text) => {
    expect(loadSettings(storeWith(text))).toEqual(DEFAULT_SETTINGS);
  });

  it("merges each group key by key, so keys missing from storage get their defaults", () => {
    const stored = { mode: "advanced", video: { crf: 30 }, formats: { audio: "flac" } };
    const loaded = loadSettings(storeWith(JSON.stringify(stored)));
    expect(loaded.mode).toBe("advanced");
    expect(loaded.video).toEqual({ ...DEFAULT_SETTINGS.video, crf: 30 });
    expect(loaded.formats).toEqual({ video: "mp4", audio: "flac", image: "jpg" });
  });

  it("starts every load without a trim", () => {
    const loaded = loadSettings(storeWith('{"trimStart":12,"trimEnd":40,"suffix":"-x"}'));
    expect([loaded.trimStart, loaded.trimEnd, loaded.suffix]).toEqual([0, 0, "-x"]);
  });

  it("keeps values outside the offered ranges as they are", () => {
    const stored = { video: { crf: 99, height: 123, format: "xyz" }, compressMb: 0 };
    const loaded = loadSettings(storeWith(JSON.stringify(stored)));
    expect([loaded.video.crf, loaded.video.height, loaded.video.format]).toEqual([99, 123, "xyz"]);
    expect(loaded.compressMb).toBe(0);
  });

  it("falls back to the default for values of the wrong type or unknown choices", () => {
    const stored = {
      mode: "expert",
      preset: 3,
      hardware: "yes",
      outDir: 5,
      video: { crf: "23", codec: "xvid", audio: null },
      audio: "mp3",
      image: [85],
      formats: null,
      extra: true,
    };
    const loaded = loadSettings(storeWith(JSON.stringify(stored)));
    expect(loaded).toEqual(DEFAULT_SETTINGS);
    expect(loaded).not.toHaveProperty("extra");
  });

  it("keeps a stored folder and a stored audio size target", () => {
    const stored = { outDir: "/home/ann/out", audio: { targetMb: 10 } };
    const loaded = loadSettings(storeWith(JSON.stringify(stored)));
    expect(loaded.outDir).toBe("/home/ann/out");
    expect(loaded.audio).toEqual({ format: "mp3", kbps: 192, targetMb: 10 });
  });

  it("reads back what saveSettings wrote, apart from the trim", () => {
    const store = storeWith();
    const edited = settings({ mode: "advanced", trimStart: 5, outDir: "/tmp/x" });
    saveSettings(store, edited);
    expect(JSON.parse(store.items.get("settings") ?? "")).toEqual(edited);
    expect(loadSettings(store)).toEqual({ ...edited, trimStart: 0 });
  });
});
