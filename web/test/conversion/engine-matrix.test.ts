// Runs the argument lists of the builder through Debian's real ffmpeg on tiny generated inputs
// and probes every output: each run must exit 0 and write the kind of file its target promises.
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync, statSync, truncateSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { argsFor } from "./run-args";
import { hostRefusal } from "./host-check";
import { WRITABLE, type Kind } from "../../src/conversion/formats";
import {
  DEFAULT_SETTINGS,
  resolvePlan,
  type ConversionSettings,
  type ResolvedSettings,
  type VideoSettings,
} from "../../src/conversion/settings";

const FFMPEG = "/usr/bin/ffmpeg";
const FFPROBE = "/usr/bin/ffprobe";
const PARALLEL_RUNS = 2;
// Generous: a case may wait for the runs ahead of it on a busy machine.
const CASE_TIMEOUT_MS = 120_000;

type Source =
  | "video"
  | "audio"
  | "image"
  | "gif"
  | "surround"
  | "voice"
  | "patterned"
  | "neighbour"
  | RealSource;

// Sources shaped like files from cameras, phones and screen recorders rather than like generated
// ones: odd sides, a late start, the sound as the first stream, a changing frame rate, and a
// copy broken off after its header promised every frame.
type RealSource = "camera" | "odd" | "late" | "soundFirst" | "varying" | "broken";

/**
 * The generated inputs: a 1 s 320×240 clip with a tone, the tone alone, a picture, a loop, and
 * the tone as 5.1 at 48 kHz and as mono at 8 kHz, and a picture whose name holds "%d" beside a
 * smaller one that the name, read as a pattern, would stand for.
 */
const INPUTS: Record<Source, { file: string; ext: string; make: string[]; keep?: number }> = {
  video: {
    file: "clip.mp4",
    ext: "mp4",
    make: [
      ...["-f", "lavfi", "-i", "testsrc2=duration=1:size=320x240:rate=25"],
      ...["-f", "lavfi", "-i", "sine=frequency=440:duration=1"],
      ...["-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"],
    ],
  },
  audio: {
    file: "tone.wav",
    ext: "wav",
    make: ["-f", "lavfi", "-i", "sine=frequency=440:duration=1"],
  },
  image: {
    file: "picture.png",
    ext: "png",
    make: ["-f", "lavfi", "-i", "testsrc2=size=320x240", "-frames:v", "1"],
  },
  gif: {
    file: "loop.gif",
    ext: "gif",
    make: ["-f", "lavfi", "-i", "testsrc2=duration=1:size=160x120:rate=10"],
  },
  surround: {
    file: "surround.wav",
    ext: "wav",
    make: [
      ...["-f", "lavfi", "-i", "sine=frequency=440:duration=1:sample_rate=48000"],
      ...["-af", "pan=5.1|c0=c0|c1=c0|c2=c0|c3=c0|c4=c0|c5=c0"],
    ],
  },
  patterned: {
    file: "pic%d.png",
    ext: "png",
    make: ["-f", "lavfi", "-i", "testsrc2=size=320x240", "-frames:v", "1", "-update", "1"],
  },
  neighbour: {
    file: "pic1.png",
    ext: "png",
    make: ["-f", "lavfi", "-i", "testsrc2=size=64x48", "-frames:v", "1", "-update", "1"],
  },
  voice: {
    file: "voice.wav",
    ext: "wav",
    make: ["-f", "lavfi", "-i", "sine=frequency=440:duration=1:sample_rate=8000"],
  },
  ...realInputs(),
};

// A camera's 720×405 MPEG-2 clip; an RGB screen recording of 321×241; a transport stream that
// starts at 10 s; an MP4 whose first stream is the sound; a clip at 30 fps for its first second
// and 6 fps after; an MP4 with its index in front, cut to 60 % of its bytes (`keep`).
function realInputs(): Record<
  RealSource,
  { file: string; ext: string; make: string[]; keep?: number }
> {
  const picture = (size: string, seconds = 1) => [
    "-f",
    "lavfi",
    "-i",
    `testsrc=duration=${seconds}:size=${size}:rate=25`,
  ];
  const tone = (seconds = 1) => ["-f", "lavfi", "-i", `sine=frequency=440:duration=${seconds}`];
  const h264 = ["-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"];
  return {
    camera: {
      file: "camera.mpg",
      ext: "mpg",
      make: [...picture("720x405"), ...tone(), "-c:v", "mpeg2video", "-c:a", "mp2", "-shortest"],
    },
    odd: {
      file: "odd.mkv",
      ext: "mkv",
      make: [...picture("321x241"), ...tone(), "-c:v", "ffv1", "-c:a", "flac", "-shortest"],
    },
    late: {
      file: "late.ts",
      ext: "ts",
      make: [...picture("320x240"), ...tone(), ...h264, "-output_ts_offset", "10"],
    },
    soundFirst: {
      file: "sound-first.mp4",
      ext: "mp4",
      make: [...picture("320x240"), ...tone(), "-map", "1:a", "-map", "0:v", ...h264],
    },
    varying: {
      file: "varying.mkv",
      ext: "mkv",
      make: [
        ...[
          "-f",
          "lavfi",
          "-i",
          "testsrc=duration=2:size=320x240:rate=30,select='lt(t\\,1)+not(mod(n\\,5))'",
        ],
        ...tone(2),
        ...[...h264, "-fps_mode", "vfr"],
      ],
    },
    broken: {
      file: "broken.mp4",
      ext: "mp4",
      make: [...picture("320x240", 2), ...tone(2), ...h264, "-movflags", "+faststart"],
      keep: 0.6,
    },
  };
}

interface Expected {
  kind: Kind;
  /** Codec name of the video stream, when the plan decides it. */
  video?: string;
  /** Codec name of the audio stream, or null when the output must have none. */
  audio?: string | null;
  height?: number;
}

interface Case {
  name: string;
  source: Source;
  to: string;
  plan: ResolvedSettings;
  expected: Expected;
}

const converting = resolvePlan(DEFAULT_SETTINGS);

function simple(patch: Partial<ConversionSettings>): ResolvedSettings {
  return resolvePlan({ ...DEFAULT_SETTINGS, ...patch });
}

function advanced(
  video: Partial<VideoSettings>,
  top: Partial<ConversionSettings> = {},
): ResolvedSettings {
  const settings = { ...DEFAULT_SETTINGS, mode: "advanced" as const, ...top };
  return resolvePlan({ ...settings, video: { ...settings.video, ...video } });
}

const targetsOf = (source: Source, kind: Kind): Case[] =>
  WRITABLE[kind].map((to) => ({
    name: `${source} → ${to}`,
    source,
    to,
    plan: converting,
    expected: { kind },
  }));

const CASES: Case[] = [
  ...targetsOf("video", "video"),
  ...targetsOf("video", "audio"),
  ...targetsOf("video", "image"),
  ...targetsOf("audio", "audio"),
  ...targetsOf("image", "image"),
  ...(
    [
      ["h264", "mp4", "h264"],
      ["hevc", "mp4", "hevc"],
      ["hevc", "mov", "hevc"],
      ["hevc", "mkv", "hevc"],
      ["vp9", "mkv", "vp9"],
      ["av1", "mp4", "av1"],
      ["av1", "webm", "av1"],
      ["prores", "mov", "prores"],
      ["prores", "mkv", "prores"],
      ["ffv1", "mkv", "ffv1"],
      ["copy", "mkv", "h264"],
      ["copy", "mov", "h264"],
      ["copy", "m4v", "h264"],
    ] as const
  ).map(([codec, to, video]) => ({
    name: `codec ${codec} in ${to}`,
    source: "video" as const,
    to,
    plan: advanced({ format: to, codec }),
    expected: { kind: "video" as const, video },
  })),
  {
    name: "ProRes at its best profile",
    source: "video",
    to: "mov",
    plan: advanced({ format: "mov", codec: "prores", crf: 19 }),
    expected: { kind: "video", video: "prores" },
  },
  {
    name: "size target",
    source: "video",
    to: "mp4",
    plan: advanced({ rate: "size", targetMb: 1 }),
    expected: { kind: "video", video: "h264", audio: "aac" },
  },
  {
    name: "size target in WebM",
    source: "video",
    to: "webm",
    plan: advanced({ format: "webm", rate: "size", targetMb: 1 }),
    expected: { kind: "video", video: "vp9", audio: "opus" },
  },
  {
    name: "height and fps limit",
    source: "video",
    to: "mp4",
    plan: advanced({ height: 120, fps: 10 }),
    expected: { kind: "video", video: "h264", height: 120 },
  },
  {
    name: "height and fps limit in MPEG-2",
    source: "video",
    to: "mpg",
    plan: advanced({ format: "mpg", height: 120, fps: 10 }),
    expected: { kind: "video", video: "mpeg2video", height: 120 },
  },
  ...(
    [
      ["auto", "webm", "opus"],
      ["copy", "mkv", "aac"],
      ["copy", "mp4", "aac"],
      ["none", "mp4", null],
    ] as const
  ).map(([audio, to, codec]) => ({
    name: `sound ${audio} in ${to}`,
    source: "video" as const,
    to,
    plan: advanced({ format: to, audio }),
    expected: { kind: "video" as const, audio: codec },
  })),
  {
    name: "sound-only output of a video whose sound mode is none",
    source: "video",
    to: "mp3",
    plan: advanced({ format: "mp3", audio: "none" }),
    expected: { kind: "audio", audio: "mp3" },
  },
  {
    name: "trim of a video",
    source: "video",
    to: "mp4",
    plan: advanced({}, { trimStart: 0.2, trimEnd: 0.7 }),
    expected: { kind: "video" },
  },
  {
    name: "trim of a video into a still",
    source: "video",
    to: "png",
    plan: advanced({ format: "png" }, { trimStart: 0.5 }),
    expected: { kind: "image" },
  },
  {
    name: "trim of a sound",
    source: "audio",
    to: "ogg",
    plan: advanced({}, { trimStart: 0.25, trimEnd: 0.75 }),
    expected: { kind: "audio", audio: "vorbis" },
  },
  {
    name: "trim of an animation",
    source: "gif",
    to: "gif",
    plan: advanced({ format: "gif" }, { trimStart: 0.3 }),
    expected: { kind: "video", video: "gif" },
  },
  ...(
    [
      ["mp4", "video"],
      ["mp3", "audio"],
      ["jpg", "image"],
    ] as const
  ).map(([to, kind]) => ({
    name: `metadata off into ${to}`,
    source: "video" as const,
    to,
    plan: advanced({ format: to }, { keepMetadata: false }),
    expected: { kind },
  })),
  // Strengths differ for sound and pictures only in numbers; videos also change the filters.
  ...(
    [
      ["light", "video", "mp4", "video"],
      ["medium", "video", "mp4", "video"],
      ["strong", "video", "mp4", "video"],
      ["strong", "audio", "mp3", "audio"],
      ["strong", "image", "png", "image"],
    ] as const
  ).map(([strength, source, to, kind]) => ({
    name: `compress ${strength}: ${source} → ${to}`,
    source,
    to,
    plan: simple({ task: "compress", strength }),
    expected: { kind },
  })),
  ...(
    [
      ["video", "mp4", "video"],
      ["audio", "mp3", "audio"],
      ["image", "png", "image"],
    ] as const
  ).map(([source, to, kind]) => ({
    name: `compress to 1 MB: ${source} → ${to}`,
    source,
    to,
    plan: simple({ task: "compress", compressBy: "size", compressMb: 1 }),
    expected: { kind },
  })),
  // The picture itself is read, not the neighbour its name would stand for as a pattern.
  ...(["jpg", "webp", "png"] as const).map((to) => ({
    name: `picture named with %d → ${to}`,
    source: "patterned" as const,
    to,
    plan: converting,
    expected: { kind: "image" as const, height: 240 },
  })),
  ...(["mp4", "gif"] as const).map((to) => ({
    name: `gif → ${to}`,
    source: "gif" as const,
    to,
    plan: converting,
    expected: { kind: "video" as const },
  })),
  // These encoders take a bitrate only within limits set by the channels and the sample rate.
  ...(["audio", "surround", "voice"] as const).flatMap((source) =>
    ["ogg", "opus", "wma", "mp2", "dts"].flatMap((to) =>
      [48, 320].map((kbps) => ({
        name: `${source} → ${to} at ${kbps} kbit/s`,
        source,
        to,
        plan: advanced({}, { audio: { format: to, kbps, targetMb: null } }),
        expected: { kind: "audio" as const },
      })),
    ),
  ),
  ...realCases(),
  // An icon is always held to 256 px, whatever the size limit says.
  ...(
    [
      ["jpg", 96],
      ["ico", 192],
    ] as const
  ).map(([to, height]) => ({
    name: `image limited to 128 px → ${to}`,
    source: "image" as const,
    to,
    plan: advanced({}, { image: { format: to, quality: 60, maxSide: 128 } }),
    expected: { kind: "image" as const, height },
  })),
];

// Odd sides become even wherever the codec needs it, by dropping the last row or column: the
// camera's 405 rows become 404, the recording's 241 become 240; FFV1, animations and pictures
// keep every row.
function realCases(): Case[] {
  const oddCodecs = [
    ["h264", "mp4", 240],
    ["hevc", "mkv", 240],
    ["vp9", "webm", 240],
    ["av1", "mkv", 240],
    ["prores", "mov", 240],
    ["ffv1", "mkv", 241],
  ] as const;
  const timed = ["mp4", "mpg", "mp3", "png"] as const;
  return [
    ...WRITABLE.video.map((to) => ({
      name: `odd-sized camera clip → ${to}`,
      source: "camera" as const,
      to,
      plan: converting,
      expected: { kind: "video" as const, height: to === "gif" || to === "apng" ? 405 : 404 },
    })),
    ...(["light", "medium", "strong"] as const).map((strength) => ({
      name: `odd-sized camera clip compressed ${strength}`,
      source: "camera" as const,
      to: "mp4",
      plan: simple({ task: "compress", strength }),
      expected: { kind: "video" as const, height: 404 },
    })),
    ...oddCodecs.map(([codec, to, height]) => ({
      name: `odd-sized recording in ${codec}`,
      source: "odd" as const,
      to,
      plan: advanced({ format: to, codec }),
      expected: { kind: "video" as const, height },
    })),
    ...(["avi", "wmv", "ogv", "mpg"] as const).map((to) => ({
      name: `odd-sized recording → ${to}`,
      source: "odd" as const,
      to,
      plan: converting,
      expected: { kind: "video" as const, height: 240 },
    })),
    {
      name: "odd-sized recording limited to 120 lines",
      source: "odd",
      to: "mp4",
      plan: advanced({ height: 120 }),
      expected: { kind: "video", height: 120 },
    },
    {
      name: "odd-sized recording to a size target",
      source: "odd",
      to: "mp4",
      plan: simple({ task: "compress", compressBy: "size", compressMb: 1 }),
      expected: { kind: "video", height: 240 },
    },
    ...(["jpg", "png", "webp", "avif", "gif"] as const).map((to) => ({
      name: `odd-sized recording → ${to}`,
      source: "odd" as const,
      to,
      plan: converting,
      expected: { kind: to === "gif" ? ("video" as const) : ("image" as const), height: 241 },
    })),
    ...(["late", "soundFirst", "varying", "broken"] as const).flatMap((source) => [
      ...timed.map((to) => ({
        name: `${source} → ${to}`,
        source,
        to,
        plan: converting,
        expected: {
          kind:
            to === "mp3"
              ? ("audio" as const)
              : to === "png"
                ? ("image" as const)
                : ("video" as const),
        },
      })),
      {
        name: `${source}, trimmed`,
        source,
        to: "webm",
        plan: advanced({ format: "webm" }, { trimStart: 0.3, trimEnd: 0.9 }),
        expected: { kind: "video" as const, video: "vp9", audio: "opus" },
      },
    ]),
  ];
}

interface RunOutcome {
  code: number | null;
  stdout: string;
  stderr: string;
}

function run(program: string, args: string[]): Promise<RunOutcome> {
  return new Promise((resolve, reject) => {
    const child = spawn(program, args, { stdio: ["ignore", "pipe", "pipe"] });
    let stdout = "";
    let stderr = "";
    child.stdout.setEncoding("utf8").on("data", (chunk: string) => (stdout += chunk));
    child.stderr.setEncoding("utf8").on("data", (chunk: string) => (stderr += chunk));
    child.once("error", reject);
    child.once("close", (code) => resolve({ code, stdout, stderr }));
  });
}

/** Lets at most `size` tasks run at once; the rest wait their turn. */
function pool(size: number) {
  let running = 0;
  const waiting: (() => void)[] = [];
  return async <T>(task: () => Promise<T>): Promise<T> => {
    if (running >= size) await new Promise<void>((resolve) => waiting.push(resolve));
    running += 1;
    try {
      return await task();
    } finally {
      running -= 1;
      waiting.shift()?.();
    }
  };
}

interface Stream {
  codec_type: string;
  codec_name: string;
  height?: number;
  nb_read_frames?: string;
}

interface ProbedFile {
  duration: number;
  kbps: number;
  streams: Stream[];
}

async function probe(path: string, countFrames = false): Promise<ProbedFile> {
  const entries = "format=duration,bit_rate:stream=codec_type,codec_name,height,nb_read_frames";
  const counting = countFrames ? ["-count_frames"] : [];
  const result = await run(FFPROBE, [
    ...["-v", "error", ...counting, "-print_format", "json", "-show_entries", entries, path],
  ]);
  const parsed = JSON.parse(result.stdout || "{}") as {
    format?: { duration?: string; bit_rate?: string };
    streams?: Stream[];
  };
  return {
    duration: Number(parsed.format?.duration ?? 0) || 0,
    kbps: Math.round(Number(parsed.format?.bit_rate ?? 0) / 1000) || 0,
    streams: parsed.streams ?? [],
  };
}

const limit = pool(PARALLEL_RUNS);
const folder = mkdtempSync(join(tmpdir(), "reelwise-matrix-"));
const sources = new Map<Source, ProbedFile>();
const startedAt = Date.now();

beforeAll(async () => {
  await Promise.all(
    Object.values(INPUTS).map(({ file, make, keep }) =>
      limit(async () => {
        const quiet = ["-hide_banner", "-v", "error", "-y"];
        const made = await run(FFMPEG, [...quiet, ...make, join(folder, file)]);
        if (made.code !== 0) throw new Error(`could not make ${file}: ${made.stderr}`);
        if (keep !== undefined)
          truncateSync(join(folder, file), Math.floor(statSync(join(folder, file)).size * keep));
      }),
    ),
  );
  for (const [source, { file }] of Object.entries(INPUTS)) {
    sources.set(source as Source, await probe(join(folder, file)));
  }
});

afterAll(() => {
  rmSync(folder, { recursive: true, force: true });
  const seconds = ((Date.now() - startedAt) / 1000).toFixed(1);
  console.log(`engine matrix: ${CASES.length} runs in ${seconds} s, ${PARALLEL_RUNS} at a time`);
});

let counter = 0;

/**
 * Runs one case through the engine and probes what it wrote, both in one of the parallel slots.
 * Images are probed frame by frame, so that "one picture" is counted, not assumed.
 */
async function convert(source: Source, to: string, plan: ResolvedSettings, countFrames = false) {
  const input = INPUTS[source];
  const probed = sources.get(source);
  counter += 1;
  const output = join(folder, `out-${counter}.${to}`);
  const args = argsFor({
    input: join(folder, input.file),
    output,
    from: input.ext,
    to,
    plan,
    encoders: { h264: null, hevc: null },
    duration: probed?.duration ?? 0,
    sourceKbps: probed?.kbps ?? 0,
  });
  // The host lets the page's run read the input the user chose and write the output it handed out.
  const refusal = hostRefusal("ffmpeg", args, {
    readable: [join(folder, input.file)],
    writable: [output],
  });
  return limit(async () => {
    const outcome = await run(FFMPEG, args);
    const written = outcome.code === 0 ? await probe(output, countFrames) : null;
    return { outcome, written, output, args, refusal };
  });
}

function lastLine(text: string): string {
  return text.trim().split("\n").at(-1) ?? "";
}

describe.concurrent("the real engine accepts every argument list", () => {
  it.each(CASES)(
    "$name",
    async ({ source, to, plan, expected }) => {
      const { outcome, written, args, refusal } = await convert(
        source,
        to,
        plan,
        expected.kind === "image",
      );
      expect(refusal, `the host refuses  ffmpeg ${args.join(" ")}`).toBeNull();
      expect(outcome.code, `${lastLine(outcome.stderr)}\n  ffmpeg ${args.join(" ")}`).toBe(0);

      const streams = written?.streams ?? [];
      const pictures = streams.filter((stream) => stream.codec_type === "video");
      const sounds = streams.filter((stream) => stream.codec_type === "audio");
      if (expected.kind === "video") expect(pictures).toHaveLength(1);
      if (expected.kind === "audio") {
        expect(pictures).toEqual([]);
        expect(sounds.length).toBeGreaterThan(0);
      }
      if (expected.kind === "image") {
        expect(sounds).toEqual([]);
        expect(pictures.map((stream) => stream.nb_read_frames)).toEqual(["1"]);
      }
      if (expected.video) expect(pictures[0]?.codec_name).toBe(expected.video);
      if (expected.audio !== undefined) expect(sounds[0]?.codec_name ?? null).toBe(expected.audio);
      if (expected.height) expect(pictures[0]?.height).toBe(expected.height);
    },
    CASE_TIMEOUT_MS,
  );

  it(
    "makes Theora files smaller as the quality number rises",
    async () => {
      const sizes = await Promise.all(
        [19, 23, 32].map(async (crf) => {
          const { outcome, output, refusal } = await convert(
            "video",
            "ogv",
            advanced({ format: "ogv", crf }),
          );
          expect(refusal).toBeNull();
          expect(outcome.code).toBe(0);
          return statSync(output).size;
        }),
      );
      // Each step must give a strictly smaller file: equal sizes would mean the number is ignored.
      for (const [step, size] of sizes.slice(1).entries()) expect(size).toBeLessThan(sizes[step]!);
    },
    CASE_TIMEOUT_MS,
  );
});
