import { describe, expect, it } from "vitest";
import {
  DEFAULT_SETTINGS,
  codecChoices,
  formatTime,
  modeLabel,
  parseTime,
  planFormats,
  resolvePlan,
  resolveTarget,
  targetFor,
  type ConversionSettings,
} from "../../src/conversion/settings";

function settings(patch: Partial<ConversionSettings> = {}): ConversionSettings {
  return { ...DEFAULT_SETTINGS, ...patch };
}

describe("resolvePlan in simple mode", () => {
  const plan = (patch: Partial<ConversionSettings>) => resolvePlan(settings(patch));

  it.each([
    ["convert best", { preset: "best" }, [19, 0, 256, 92, 0]],
    ["convert balanced", { preset: "balanced" }, [23, 0, 192, 85, 0]],
    ["convert small", { preset: "small" }, [28, 1080, 128, 75, 2560]],
    ["compress light", { task: "compress", strength: "light" }, [25, 0, 160, 82, 0]],
    ["compress medium", { task: "compress", strength: "medium" }, [28, 1080, 128, 72, 2560]],
    ["compress strong", { task: "compress", strength: "strong" }, [32, 720, 96, 60, 1920]],
    [
      "compress strong by size",
      { task: "compress", strength: "strong", compressBy: "size" },
      [32, 0, 96, 72, 2560],
    ],
  ] as const)("%s uses its row", (_, patch, [crf, height, kbps, quality, maxSide]) => {
    const resolved = plan(patch);
    expect(resolved.video).toMatchObject({ crf, height, audioKbps: kbps, codec: "auto", fps: 0 });
    expect(resolved.audio.kbps).toBe(kbps);
    expect(resolved.image).toMatchObject({ quality, maxSide });
  });

  it("converts to the chosen formats without a name ending", () => {
    const resolved = plan({ formats: { video: "webm", audio: "flac", image: "png" } });
    expect(planFormats(resolved)).toEqual({ video: "webm", audio: "flac", image: "png" });
    expect(resolved.suffix).toBe("");
    expect(resolved.audio.targetMb).toBeNull();
    expect(resolved.video.rate).toBe("quality");
  });

  it("compresses each file in its own format, smaller sound, with a name ending", () => {
    const resolved = plan({ task: "compress", compressMb: 16 });
    expect(planFormats(resolved)).toEqual({ video: "same", audio: "smaller", image: "same" });
    expect(resolved.suffix).toBe(" (compressed)");
    expect(resolved.video).toMatchObject({ rate: "quality", targetMb: 16 });
    expect(resolved.audio.targetMb).toBeNull();
  });

  it("measures videos for the same look, keeping their size, and compresses the rest medium", () => {
    const resolved = plan({ task: "compress", compressBy: "look", strength: "strong" });
    expect(resolved.sameLook).toBe(true);
    expect(resolved.video).toMatchObject({ rate: "quality", crf: 23, height: 0, audioKbps: 128 });
    expect(resolved.image).toMatchObject({ quality: 72, maxSide: 2560 });
    expect(plan({ task: "compress", compressBy: "size" }).sameLook).toBe(false);
  });

  it("aims videos and sound at the size when compressing by size", () => {
    const resolved = plan({ task: "compress", compressBy: "size", compressMb: 10 });
    expect(resolved.video).toMatchObject({ rate: "size", targetMb: 10, height: 0 });
    expect(resolved.audio.targetMb).toBe(10);
  });

  it("ignores the advanced trim, ending, hardware and metadata but keeps the folder", () => {
    const resolved = plan({
      trimStart: 3,
      trimEnd: 9,
      suffix: "-x",
      hardware: false,
      keepMetadata: false,
      outDir: "/out",
      video: { ...DEFAULT_SETTINGS.video, codec: "hevc", fps: 30 },
    });
    expect(resolved).toMatchObject({
      trimStart: 0,
      trimEnd: 0,
      suffix: "",
      hardware: true,
      keepMetadata: true,
      outDir: "/out",
    });
    expect(resolved.video).toMatchObject({ codec: "auto", fps: 0 });
  });
});

describe("resolvePlan in advanced mode", () => {
  it("uses the stored groups and top-level choices", () => {
    const stored = settings({
      mode: "advanced",
      trimStart: 2,
      trimEnd: 8,
      suffix: "-small",
      hardware: false,
      keepMetadata: false,
      video: { ...DEFAULT_SETTINGS.video, format: "mkv", codec: "ffv1", fps: 24 },
      audio: { format: "same", kbps: 96, targetMb: 5 },
      image: { format: "webp", quality: 60, maxSide: 1024 },
    });
    const { mode, task, formats, preset, compressBy, strength, compressMb, ...expected } = stored;
    expect(resolvePlan(stored)).toEqual({ ...expected, sameLook: false });
  });

  it("resets a codec the format does not offer, leaving the stored record as it was", () => {
    const stored = settings({
      mode: "advanced",
      video: { ...DEFAULT_SETTINGS.video, format: "webm", codec: "hevc" },
    });
    expect(resolvePlan(stored).video.codec).toBe("auto");
    expect(stored.video.codec).toBe("hevc");
  });

  it.each([
    ["mov", ["auto", "h264", "hevc", "prores", "copy"]],
    ["m4v", ["auto", "h264", "hevc", "av1", "copy"]],
    ["mkv", ["auto", "h264", "hevc", "vp9", "av1", "prores", "ffv1", "copy"]],
    ["same", ["auto", "h264", "hevc", "vp9", "av1", "copy"]],
    ["webm", ["auto", "vp9", "av1", "copy"]],
    ["apng", ["auto"]],
    ["avi", ["auto", "copy"]],
    ["mp3", ["auto", "copy"]],
  ])("offers %s the codecs %j", (format, codecs) => {
    expect(codecChoices(format)).toEqual(codecs);
  });
});

describe("targets", () => {
  it.each([
    ["same", "mkv", "mkv"],
    ["same", "gif", "mp4"],
    ["same", "apng", "apng"],
    ["same", "jpeg", "jpeg"],
    ["same", "heic", "jpg"],
    ["same", "rm", "mp4"],
    ["same", "ape", "mp3"],
    ["same", "wav", "wav"],
    ["same", "unknownext", "mp4"],
    ["smaller", "wav", "mp3"],
    ["smaller", "aif", "mp3"],
    ["smaller", "ape", "mp3"],
    ["smaller", "m4a", "m4a"],
    ["smaller", "weba", "mp3"],
    ["webm", "mkv", "webm"],
  ])("resolveTarget(%s, %s) is %s", (choice, ext, target) => {
    expect(resolveTarget(choice, ext)).toBe(target);
  });

  const compressed = planFormats(resolvePlan(settings({ task: "compress" })));
  it.each([
    ["mkv", "mkv"],
    ["gif", "mp4"],
    ["wav", "mp3"],
    ["flac", "mp3"],
    ["m4a", "m4a"],
    ["png", "png"],
    ["heic", "jpg"],
    ["jpeg", "jpeg"],
    ["noext", "mp4"],
  ])("simple compress turns %s into %s", (ext, target) => {
    expect(targetFor(ext, compressed)).toBe(target);
  });

  it.each([
    ["png", { video: "mp4", audio: "mp3", image: "mp4" }, null],
    ["png", { video: "mp4", audio: "mp3", image: "jpeg" }, "jpeg"],
    ["wav", { video: "mp4", audio: "png", image: "jpg" }, null],
    ["wav", { video: "mp4", audio: "mp4", image: "jpg" }, null],
    ["mp4", { video: "png", audio: "mp3", image: "jpg" }, "png"],
    ["mp4", { video: "flac", audio: "mp3", image: "jpg" }, "flac"],
    ["", { video: "webm", audio: "mp3", image: "jpg" }, "webm"],
  ])("targetFor(%j) with %j is %j", (ext, formats, target) => {
    expect(targetFor(ext, formats)).toBe(target);
  });
});

describe("modeLabel", () => {
  it.each([
    [{ mode: "simple", task: "convert" }, "convert"],
    [{ mode: "simple", task: "compress" }, "compress"],
    [{ mode: "advanced", task: "compress" }, "advanced"],
  ] as const)("%j reads %s", (patch, label) => {
    expect(modeLabel(settings(patch))).toBe(label);
  });
});

describe("time texts", () => {
  it.each([
    ["90", 90],
    ["1:30", 90],
    ["1:02:03.5", 3723.5],
    ["1:75", 135],
    ["  0:05  ", 5],
    ["", 0],
    ["   ", 0],
    ["12.25", 12.25],
    ["1:2:3:4", null],
    ["1.5:30", null],
    ["-5", null],
    ["1:234", null],
    ["1:", null],
    ["1.", null],
    ["abc", null],
  ])("parseTime(%j) is %j", (text, seconds) => {
    expect(parseTime(text)).toBe(seconds);
  });

  it.each([
    [0, "0:00"],
    [59.5, "1:00"],
    [59.4, "0:59"],
    [600, "10:00"],
    [3599.5, "1:00:00"],
    [3723, "1:02:03"],
    [36000, "10:00:00"],
  ])("formatTime(%d) is %s", (seconds, text) => {
    expect(formatTime(seconds)).toBe(text);
  });
});
