import { describe, expect, it } from "vitest";
import type { ProbeRecord } from "../../src/conversion/run";
import {
  DEFAULT_SETTINGS,
  resolvePlan,
  type ConversionSettings,
  type ResolvedSettings,
} from "../../src/conversion/settings";
import { sizeChangeText, sizeText } from "../../src/conversion/size-text";
import { summarize, type OutputSummary, type Summary } from "../../src/conversion/summary";

type Overrides = Partial<Omit<ConversionSettings, "video" | "audio" | "image">> & {
  video?: Partial<ConversionSettings["video"]>;
  audio?: Partial<ConversionSettings["audio"]>;
  image?: Partial<ConversionSettings["image"]>;
};

function plan(overrides: Overrides = {}): ResolvedSettings {
  const { video, audio, image, ...rest } = overrides;
  return resolvePlan({
    ...DEFAULT_SETTINGS,
    ...rest,
    video: { ...DEFAULT_SETTINGS.video, ...video },
    audio: { ...DEFAULT_SETTINGS.audio, ...audio },
    image: { ...DEFAULT_SETTINGS.image, ...image },
  });
}

function advanced(overrides: Overrides = {}): ResolvedSettings {
  return plan({ mode: "advanced", ...overrides });
}

function probe(fields: Partial<ProbeRecord> = {}): ProbeRecord {
  return {
    duration: 0,
    size: 0,
    kbps: 0,
    width: 0,
    height: 0,
    video: null,
    audio: null,
    ...fields,
  };
}

const hd60 = probe({ duration: 60, kbps: 8000, width: 1920, height: 1080, video: "h264" });

function output(summary: Summary): OutputSummary {
  if ("reason" in summary) throw new Error(`refused: ${summary.reason}`);
  return summary;
}

function rows(summary: Summary): Record<string, string> {
  return Object.fromEntries(output(summary).rows.map(({ label, value }) => [label, value]));
}

function video(name: string, record: ProbeRecord | null = hd60) {
  return { name, from: name.split(".").pop()!.toLowerCase(), probe: record };
}

describe("summarize: video estimates", () => {
  it("predicts an HD H.264 minute at quality 23 with 192 kbit/s sound", () => {
    const summary = output(summarize(video("clip.mp4"), plan(), null));
    expect(summary.estimate).toEqual({ bytes: 35_190_000, target: false });
    expect(sizeText(summary.estimate!.bytes)).toBe("34 MB");
    expect(rows(summary)).toEqual({
      Format: "MP4 video",
      Video: "H.264, 1920×1080",
      Audio: "AAC, 192 kbps",
    });
  });

  it("counts a hardware encoder's bigger files and names it", () => {
    const summary = summarize(video("clip.mp4"), plan(), { h264: "h264_nvenc", hevc: null });
    expect(output(summary).estimate?.bytes).toBe(43_627_500);
    expect(rows(summary).Video).toBe("H.264, with NVIDIA NVENC, 1920×1080");
  });

  it("ignores a detected encoder when hardware is off", () => {
    const summary = summarize(video("clip.mp4"), advanced({ hardware: false }), {
      h264: "h264_nvenc",
      hevc: null,
    });
    expect(output(summary).estimate?.bytes).toBe(35_190_000);
    expect(rows(summary).Video).toBe("H.264, 1920×1080");
  });

  it("never predicts more than the source's own bitrate", () => {
    const source = video("clip.mp4", { ...hd60, kbps: 3000 });
    expect(output(summarize(source, plan(), null)).estimate?.bytes).toBe(22_500_000);
  });

  it("scales the rate with the picture area and the quality number", () => {
    const source = video("clip.mov", probe({ duration: 10, width: 1280, height: 720 }));
    const summary = output(
      summarize(source, advanced({ video: { crf: 28, audio: "none" } }), null),
    );
    const videoKbps = summary.estimate!.bytes / 125 / 10;
    expect(videoKbps).toBeCloseTo(1374.7, 1);
    expect(rows(summary).Audio).toBe("removed");
  });

  it.each([
    ["hevc", "mkv", 0.6],
    ["vp9", "webm", 0.65],
    ["av1", "mp4", 0.5],
    ["ffv1", "mkv", 25],
    ["prores", "mov", 32],
  ] as const)("applies the %s codec factor", (codec, format, factor) => {
    const source = video("clip.mp4", probe({ duration: 10, width: 1920, height: 1080 }));
    const settings = advanced({ video: { format, codec, audio: "none" } });
    const bytes = output(summarize(source, settings, null)).estimate!.bytes;
    expect(bytes / 125 / 10).toBeCloseTo(4500 * factor, 6);
  });

  it("does not lower ProRes to the source bitrate", () => {
    const source = video("clip.mp4", { ...hd60, kbps: 3000 });
    const settings = advanced({ video: { format: "mov", codec: "prores", audio: "none" } });
    expect(output(summarize(source, settings, null)).estimate!.bytes).toBe(4500 * 32 * 125 * 60);
  });

  it("shows a portrait video limited to 720p at its new even width", () => {
    const source = video("phone.mp4", probe({ duration: 5, width: 1080, height: 1920 }));
    expect(rows(summarize(source, advanced({ video: { height: 720 } }), null)).Video).toBe(
      "H.264, 1080×1920 → 406×720",
    );
  });

  it("keeps a picture below the height limit and shows the frame rate", () => {
    const source = video("small.mp4", probe({ duration: 5, width: 640, height: 360 }));
    const settings = advanced({ video: { height: 720, fps: 30 } });
    expect(rows(summarize(source, settings, null)).Video).toBe("H.264, 640×360, 30 fps");
  });

  it("estimates exactly the size target that the source does not lower, shown without ≈", () => {
    const settings = plan({ task: "compress", compressBy: "size", compressMb: 25 });
    const summary = output(summarize(video("clip.mp4"), settings, null));
    expect(summary.fileName).toBe("clip (compressed).mp4");
    expect(summary.estimate).toEqual({ bytes: 26_214_400, target: true });
  });

  it("predicts from the lowered rate when the source bitrate lowers the size target", () => {
    const settings = plan({ task: "compress", compressBy: "size", compressMb: 25 });
    const source = video("clip.mp4", { ...hd60, kbps: 1000 });
    // 90 % of 1000 less 128 kbit/s of sound leaves 772 kbit/s of video.
    expect(output(summarize(source, settings, null)).estimate).toEqual({
      bytes: (772 + 128) * 125 * 60,
      target: false,
    });
  });

  it.each([
    ["a known source bitrate", hd60, (8000 - 128 + 128) * 125 * 60],
    ["an unknown source bitrate", { ...hd60, kbps: 0 }, null],
  ])("estimates a copied video from %s", (_, record, bytes) => {
    const settings = advanced({ video: { codec: "copy", audio: "copy" } });
    const summary = summarize(video("clip.mp4", record), settings, null);
    expect(output(summary).estimate?.bytes ?? null).toBe(bytes);
    expect(rows(summary)).toMatchObject({
      Video: "unchanged (copied)",
      Audio: "unchanged (copied)",
    });
  });

  it("counts lossless sound in an MXF at CD rate", () => {
    const settings = advanced({ video: { format: "mxf" } });
    const source = video("clip.mp4", probe({ duration: 10, width: 640, height: 360 }));
    const summary = summarize(source, settings, null);
    expect(rows(summary).Audio).toBe("PCM (uncompressed), lossless");
    const mpeg2 = 4500 * (230400 / 2073600) ** 0.75 * 2.5;
    expect(output(summary).estimate!.bytes).toBeCloseTo((mpeg2 + 1411) * 125 * 10, 3);
  });

  it("has rows but no estimate or picture size without a probe record", () => {
    const summary = output(summarize(video("clip.mkv", null), plan(), null));
    expect(summary.estimate).toBeNull();
    expect(rows(summary)).toEqual({ Format: "MP4 video", Video: "H.264", Audio: "AAC, 192 kbps" });
  });

  it("has no estimate when the duration is unknown", () => {
    expect(
      output(summarize(video("clip.mp4", { ...hd60, duration: 0 }), plan(), null)).estimate,
    ).toBeNull();
  });
});

describe("summarize: trims, names and folders", () => {
  it("shows the trimmed part and estimates only its length", () => {
    const settings = advanced({ trimStart: 10, trimEnd: 40 });
    const summary = output(summarize(video("clip.mp4"), settings, null));
    expect(rows(summary).Part).toBe("0:10 to 0:40 (0:30)");
    expect(summary.estimate?.bytes).toBe(35_190_000 / 2);
  });

  it("ends the part at the source's end when only the start is trimmed", () => {
    expect(rows(summarize(video("clip.mp4"), advanced({ trimStart: 15 }), null)).Part).toBe(
      "0:15 to 1:00 (0:45)",
    );
  });

  it.each([
    ["an image", { name: "photo.png", from: "png", probe: probe({ width: 10, height: 10 }) }],
    ["a file without a known duration", video("clip.mp4", null)],
  ])("shows no part for %s", (_, file) => {
    expect(
      rows(summarize(file, advanced({ trimStart: 10, trimEnd: 40 }), null)).Part,
    ).toBeUndefined();
  });

  it.each([
    ["clip.mp4", plan(), "clip.mp4", null],
    ["photo.jpeg", plan({ task: "compress" }), "photo (compressed).jpeg", null],
    [
      "archive.v2.mkv",
      advanced({ suffix: " small", outDir: "/media/out/" }),
      "archive.v2 small.mp4",
      "out",
    ],
    [
      "song.flac",
      plan({ task: "compress", outDir: "C:\\Users\\me\\Music" }),
      "song (compressed).mp3",
      "Music",
    ],
  ])("names the output of %s", (name, settings, fileName, folder) => {
    const file = { name, from: name.split(".").pop()!, probe: null };
    expect(output(summarize(file, settings, null))).toMatchObject({ fileName, folder });
  });
});

describe("summarize: other targets", () => {
  it.each([
    [
      "photo.heic",
      advanced({ image: { format: "mp3" } }),
      "An image can't become MP3. Pick an image format for images.",
    ],
    [
      "song.wav",
      advanced({ audio: { format: "mp4" } }),
      "A sound file can't become MP4. Pick an audio format for audio files.",
    ],
  ])("refuses %s", (name, settings, reason) => {
    const file = { name, from: name.split(".").pop()!, probe: null };
    expect(summarize(file, settings, null)).toEqual({ reason });
  });

  it.each([
    [
      "photo.png",
      plan({ preset: "small" }),
      probe({ width: 4000, height: 3000 }),
      "4000×3000 → 2560×1920, quality 75",
    ],
    [
      "photo.png",
      advanced({ image: { format: "ico" } }),
      probe({ width: 1000, height: 500 }),
      "1000×500 → 256×128, lossless",
    ],
    ["photo.jpeg", plan(), probe({ width: 800, height: 600 }), "800×600, quality 85"],
    ["photo.png", plan(), null, "quality 85"],
    [
      "clip.mp4",
      advanced({ video: { format: "png" } }),
      hd60,
      "first frame of the video, 1920×1080, lossless",
    ],
  ])("describes the picture of %s", (name, settings, record, picture) => {
    const summary = output(
      summarize({ name, from: name.split(".").pop()!, probe: record }, settings, null),
    );
    expect(rows(summary).Picture).toBe(picture);
    expect(summary.estimate).toBeNull();
  });

  it.each([
    ["spx", 192, "Speex, 44 kbps", 44],
    ["opus", 320, "Opus, 256 kbps", 256],
    ["dts", 192, "DTS, 768 kbps", 768],
  ])("shows and estimates the rate the engine gets for %s", (format, kbps, text, sent) => {
    const file = { name: "talk.wav", from: "wav", probe: probe({ duration: 10, kbps: 1411 }) };
    const summary = output(summarize(file, advanced({ audio: { format, kbps } }), null));
    expect(rows(summary).Audio).toBe(text);
    expect(summary.estimate).toEqual({ bytes: sent * 125 * 10, target: false });
  });

  it("keeps only the sound of a video, at the video's sound rate", () => {
    const settings = plan({ formats: { ...DEFAULT_SETTINGS.formats, video: "mp3" } });
    const summary = output(summarize(video("clip.mp4"), settings, null));
    expect(rows(summary)).toEqual({
      Format: "MP3 audio",
      Video: "removed, only the sound is kept",
      Audio: "MP3, 192 kbps",
    });
    expect(summary.estimate?.bytes).toBe(192 * 125 * 60);
  });

  it("estimates lossless sound at its container's rate without a bitrate", () => {
    const file = { name: "song.mp3", from: "mp3", probe: probe({ duration: 100, kbps: 320 }) };
    const summary = output(summarize(file, advanced({ audio: { format: "flac" } }), null));
    expect(rows(summary).Audio).toBe("FLAC (lossless)");
    expect(summary.estimate).toEqual({ bytes: 850 * 125 * 100, target: false });
  });

  it("marks an audio size target as the size asked for", () => {
    const file = { name: "song.wav", from: "wav", probe: probe({ duration: 300, kbps: 1411 }) };
    const settings = plan({ task: "compress", compressBy: "size", compressMb: 10 });
    const summary = output(summarize(file, settings, null));
    expect(rows(summary).Audio).toBe("MP3, 273 kbps");
    expect(summary.estimate).toEqual({ bytes: 273 * 125 * 300, target: true });
  });

  it("describes an animation without an estimate", () => {
    const summary = output(
      summarize(video("clip.mp4"), advanced({ video: { format: "gif" } }), null),
    );
    expect(rows(summary).Animation).toBe("12 fps, up to 480p, no sound");
    expect(summary.estimate).toBeNull();
  });
});

describe("size texts", () => {
  it.each([
    [0, ""],
    [1, "1 KB"],
    [512, "1 KB"],
    [1535, "1 KB"],
    [1536, "2 KB"],
    [1_048_575, "1024 KB"],
    [1_048_576, "1.0 MB"],
    [5.1 * 1_048_576, "5.1 MB"],
    [10_485_760, "10 MB"],
    [35_190_000, "34 MB"],
    [1.5 * 1024 ** 3, "1.50 GB"],
  ])("%s bytes read %j", (bytes, text) => {
    expect(sizeText(bytes)).toBe(text);
  });

  it.each([
    [100, 50, "\u221250%"],
    [100, 150, "+50%"],
    [100, 100, "±0%"],
    [1000, 1004, "±0%"],
    [1000, 1005, "+1%"],
    [1000, 995, "±0%"],
    [1000, 994, "\u22121%"],
    [0, 100, ""],
    [100, 0, ""],
  ])("%s to %s bytes reads %j", (before, after, text) => {
    expect(sizeChangeText(before, after)).toBe(text);
  });
});
