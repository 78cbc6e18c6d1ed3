import { describe, expect, it } from "vitest";
import { argsFor } from "./run-args";
import type { HardwareEncoders } from "../../src/conversion/encoders";
import { planOutput, type OutputPlan, type SourceMedia } from "../../src/conversion/output-plan";
import type { ProbeRecord } from "../../src/conversion/run";
import {
  DEFAULT_SETTINGS,
  resolvePlan,
  type ConversionSettings,
  type ResolvedSettings,
} from "../../src/conversion/settings";
import { summarize, type OutputSummary } from "../../src/conversion/summary";

const NO_HARDWARE: HardwareEncoders = { h264: null, hevc: null };
const NVENC: HardwareEncoders = { h264: "h264_nvenc", hevc: "hevc_nvenc" };
const MB = 1_048_576;

type Patch = {
  video?: Partial<ConversionSettings["video"]>;
  audio?: Partial<ConversionSettings["audio"]>;
  image?: Partial<ConversionSettings["image"]>;
};

function advanced({ video, audio, image }: Patch = {}): ResolvedSettings {
  return resolvePlan({
    ...DEFAULT_SETTINGS,
    mode: "advanced",
    video: { ...DEFAULT_SETTINGS.video, ...video },
    audio: { ...DEFAULT_SETTINGS.audio, ...audio },
    image: { ...DEFAULT_SETTINGS.image, ...image },
  });
}

function plan(
  from: string,
  to: string,
  patch: Patch = {},
  source: SourceMedia | null = { duration: 60, kbps: 0 },
  encoders = NO_HARDWARE,
): OutputPlan {
  return planOutput({ from, to, settings: advanced(patch), encoders, source });
}

describe("planOutput", () => {
  it.each([
    ["mov", "mp3", "sound"],
    ["wav", "flac", "sound"],
    ["mp4", "jpg", "still"],
    ["png", "jpeg", "still"],
    ["mp4", "gif", "animation"],
    ["mov", "apng", "animation"],
    ["mov", "mkv", "video"],
    ["gif", "mp4", "video"],
  ])("%s to %s: the output form is %s", (from, to, form) => {
    expect(plan(from, to).form).toBe(form);
  });

  it("names the target in its canonical form", () => {
    expect(plan("png", "jpeg").target).toBe("jpg");
  });

  it.each([
    ["mp3", 192, { mode: "encode", encoder: "libmp3lame", lossless: false, kbps: 192 }],
    ["opus", 320, { mode: "encode", encoder: "libopus", lossless: false, kbps: 256 }],
    ["dts", 192, { mode: "encode", encoder: "dca", lossless: false, kbps: 768 }],
    ["wav", 192, { mode: "encode", encoder: "pcm_s16le", lossless: true, kbps: 1411 }],
    ["flac", 192, { mode: "encode", encoder: "flac", lossless: true, kbps: 850 }],
  ])("encodes sound for %s at %i kbit/s chosen as %o", (to, kbps, sound) => {
    const output = plan("mov", to, { video: { audioKbps: kbps } });
    expect(output.form === "sound" && output.sound).toEqual(sound);
  });

  it.each([
    ["a size target", { targetMb: 5 }, { duration: 100, kbps: 0 }, 5 * MB],
    ["no size target", { targetMb: null }, { duration: 100, kbps: 0 }, null],
    ["an unknown length", { targetMb: 5 }, { duration: 0, kbps: 0 }, null],
    ["no probe yet", { targetMb: 5 }, null, null],
  ])("aims a sound file with %s at its goal", (_, audio, source, goal) => {
    expect(plan("wav", "mp3", { audio }, source).goal).toBe(goal);
  });

  it.each([
    ["quality", { rate: "quality" }, "mp4", { by: "quality", crf: 23 }, null],
    [
      "a size target",
      { rate: "size", targetMb: 10 },
      "mp4",
      { by: "size", kbps: 1173, lowered: false },
      10 * MB,
    ],
    [
      "ProRes",
      { rate: "size", codec: "prores", format: "mov" },
      "mov",
      { by: "codec", crf: 23 },
      null,
    ],
  ] as const)("sizes a video by %s", (_, video, to, rate, goal) => {
    const output = plan("mov", to, { video });
    expect(output.form === "video" && !output.video.copy && output.video.rate).toEqual(rate);
    expect(output.goal).toBe(goal);
  });

  it("lowers a size target's bitrate below a source that has less", () => {
    const output = plan(
      "mov",
      "mp4",
      { video: { rate: "size", targetMb: 10 } },
      { duration: 60, kbps: 800 },
    );
    expect(output.form === "video" && !output.video.copy && output.video.rate).toEqual({
      by: "size",
      kbps: 528,
      lowered: true,
    });
  });

  it("copies a video stream without an encoder, picture size or rate", () => {
    const output = plan("mov", "mp4", { video: { codec: "copy", height: 720, fps: 24 } });
    expect(output.form === "video" && output.video).toEqual({ copy: true });
  });

  it("takes a detected hardware encoder only when hardware is allowed", () => {
    const withHardware = plan("mov", "mp4", {}, { duration: 60, kbps: 0 }, NVENC);
    expect(
      withHardware.form === "video" && !withHardware.video.copy && withHardware.video.encoder,
    ).toBe("h264_nvenc");
  });

  it.each([
    ["defaults", {}, { fps: 12, height: 480 }],
    ["chosen values", { fps: 24, height: 720 }, { fps: 24, height: 720 }],
  ])("gives an animation its %s", (_, video, expected) => {
    const output = plan("mp4", "gif", { video });
    expect(output.form === "animation" && { fps: output.fps, height: output.height }).toEqual(
      expected,
    );
  });

  it.each([
    ["jpg", 1920, { side: 1920, quality: 85 }],
    ["png", 1920, { side: 1920, quality: null }],
    ["ico", 1920, { side: 256, quality: null }],
  ])("fits %s pictures within a %i px limit", (to, maxSide, expected) => {
    const output = plan("png", to, { image: { maxSide } });
    expect(output.form === "still" && { side: output.side, quality: output.quality }).toEqual(
      expected,
    );
  });
});

// The argument list and the summary of one file, made from the same settings.
function both(from: string, to: string, patch: Patch, probe: ProbeRecord) {
  const settings = advanced({
    ...patch,
    video: { format: to, ...patch.video },
    audio: { format: to, ...patch.audio },
    image: { format: to, ...patch.image },
  });
  const args = argsFor({
    input: "IN",
    output: "OUT",
    from,
    to,
    plan: settings,
    encoders: NVENC,
    duration: probe.duration,
    sourceKbps: probe.kbps,
  });
  const summary = summarize(
    { name: `clip.${from}`, from, probe },
    settings,
    NVENC,
  ) as OutputSummary;
  const rows = Object.fromEntries(summary.rows.map(({ label, value }) => [label, value]));
  return { args, rows, estimate: summary.estimate };
}

function argAfter(args: string[], flag: string): string | undefined {
  const at = args.indexOf(flag);
  return at < 0 ? undefined : args[at + 1];
}

function probe(fields: Partial<ProbeRecord>): ProbeRecord {
  return {
    duration: 60,
    size: 0,
    kbps: 0,
    width: 1920,
    height: 1080,
    video: null,
    audio: null,
    ...fields,
  };
}

describe("the arguments and the summary tell of the same run", () => {
  it.each([
    ["mov", "mp4", {}],
    ["mov", "webm", { video: { audioKbps: 320 } }],
    ["mov", "mkv", { video: { audioKbps: 64 } }],
    ["mov", "mp3", { video: { audioKbps: 128 } }],
    ["mov", "opus", { video: { audioKbps: 320 } }],
    ["wav", "mp3", { audio: { targetMb: 1 } }],
    ["wav", "spx", { audio: { kbps: 192 } }],
    ["flac", "m4a", { audio: { kbps: 320 } }],
  ])("%s to %s: the sound bitrate shown is the one sent", (from, to, patch) => {
    const { args, rows } = both(from, to, patch, probe({ kbps: 1411 }));
    expect(rows.Audio).toMatch(
      new RegExp(`, ${(argAfter(args, "-b:a") ?? "").replace("k", "")} kbps$`),
    );
  });

  it.each([
    ["wav", "flac"],
    ["mov", "wav"],
    ["mov", "mxf"],
  ])("%s to %s: lossless sound is shown so and sent without a bitrate", (from, to) => {
    const { args, rows } = both(from, to, {}, probe({}));
    expect(args).not.toContain("-b:a");
    expect(rows.Audio).toMatch(/lossless|PCM|FLAC/);
  });

  it.each([
    ["h264", "mp4", "H.264"],
    ["hevc", "mkv", "H.265 (HEVC)"],
    ["vp9", "webm", "VP9"],
  ] as const)("a %s video names the encoder it runs", (codec, to, label) => {
    const { args, rows } = both("mov", to, { video: { codec } }, probe({}));
    const encoder = argAfter(args, "-c:v");
    expect(rows.Video.startsWith(label)).toBe(true);
    expect(rows.Video.includes("NVIDIA NVENC")).toBe(encoder?.endsWith("_nvenc"));
  });

  it.each([
    ["a size the source allows", 8000, true],
    ["a size the source holds down", 300, false],
  ])(
    "%s: a size shown as the target is encoded at the bitrate that fills it",
    (_, kbps, target) => {
      const patch = { video: { rate: "size", targetMb: 10, audio: "copy" } } as const;
      const { args, estimate } = both("mov", "mp4", patch, probe({ kbps }));
      expect(estimate?.target).toBe(target);
      const videoKbps = Number(argAfter(args, "-b:v")?.replace("k", ""));
      if (!target) expect(estimate?.bytes).toBe((videoKbps + 128) * 125 * 60);
    },
  );

  it.each([
    ["gif", {}, "12 fps, up to 480p"],
    ["apng", { fps: 24, height: 720 }, "24 fps, up to 720p"],
  ])("a %s animation shows the frame rate and height it is made with", (to, video, text) => {
    const { args, rows } = both("mov", to, { video }, probe({}));
    const [fps, height] = text.match(/\d+/g)!;
    expect(rows.Animation.startsWith(text)).toBe(true);
    expect(argAfter(args, "-vf")).toContain(`fps=${fps},scale=-2:'min(${height},ih)'`);
  });
});
