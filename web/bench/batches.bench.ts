// Runs of many items: one hundred 5-second WAV files to MP3 with items side by side against one
// at a time, in the same process, the order alternating between rounds; beside them the same
// engine runs started bare, one at a time and side by side, which is what the queue could reach;
// how many of the queue's engines ran at once on average, and the time between one item's engine
// ending and the next one's starting. Then the real size of outputs made for a size target
// against that target. Any item that does not convert ends the benchmark with an error and no
// figure.
import { spawn } from "node:child_process";
import { availableParallelism } from "node:os";
import { join } from "node:path";
import { mkdirSync, rmSync } from "node:fs";
import type { RunResult } from "../src/conversion/engine-host";
import { createQueue } from "../src/conversion/queue";
import { silentReporting } from "../test/conversion/silent-reporting";
import { DEFAULT_SETTINGS, type ConversionSettings } from "../src/conversion/settings";
import { makeClip, makeGrainyClip, makeTone, tempFolder } from "../test/conversion/media";
import { ProcessHost } from "../test/conversion/process-host";
import { median, report, table } from "./figures";
import { runSetup } from "../test/conversion/run-setup";

const encoders = { h264: null, hevc: null };
const cores = availableParallelism();
const dir = tempFolder();

// A host that notes when each conversion's engine started and ended, and with what arguments.
class TimedHost extends ProcessHost {
  readonly runs: { args: string[]; start: number; end: number }[] = [];

  override async runFfmpeg(
    job: string,
    program: "ffmpeg" | "ffprobe",
    args: string[],
  ): Promise<RunResult> {
    if (!job.startsWith("f")) return super.runFfmpeg(job, program, args);
    const start = performance.now();
    const result = await super.runFfmpeg(job, program, args);
    this.runs.push({ args, start, end: performance.now() });
    return result;
  }
}

async function convertAll(sources: string[], settings: ConversionSettings, parallel: number) {
  const host = new TimedHost();
  const queue = createQueue({ host, reporting: silentReporting, cores: () => cores });
  await queue.addFiles(sources);
  const start = performance.now();
  await queue.startQueue(runSetup(settings, encoders, parallel));
  const ms = performance.now() - start;
  const failed = queue.store.get().items.filter((item) => item.state !== "done");
  if (failed.length > 0)
    throw new Error(`${failed.length} items did not convert: ${failed[0].error}`);
  return { ms, items: queue.store.get().items, runs: host.runs };
}

// The engine runs of a batch as the queue made them, started bare `width` at a time, each writing
// into `out`. Resolves with the milliseconds the whole took.
async function bareRuns(argLists: string[][], width: number, out: string): Promise<number> {
  const start = performance.now();
  let next = 0;
  const lane = async () => {
    while (next < argLists.length) {
      const index = next++;
      const args = [...argLists[index].slice(0, -1), join(out, `${index}.mp3`)];
      await new Promise<void>((resolve, reject) => {
        const child = spawn("/usr/bin/ffmpeg", args, { stdio: "ignore" });
        child.once("error", reject);
        child.once("close", (code) =>
          code === 0
            ? resolve()
            : reject(new Error(`ffmpeg exited with ${code}: ${args.join(" ")}`)),
        );
      });
    }
  };
  await Promise.all(Array.from({ length: width }, lane));
  return performance.now() - start;
}

// How many engines ran at once on average over the batch, and the mean time from an engine's end
// to the start of the next one in the same lane (the queue's own work between items).
function overlap(runs: { start: number; end: number }[], ms: number) {
  const busy = runs.reduce((sum, run) => sum + (run.end - run.start), 0);
  const starts = runs.map((run) => run.start).sort((a, b) => a - b);
  const ends = runs.map((run) => run.end).sort((a, b) => a - b);
  // Each start after the first few follows some end: the gap is from the latest end before it.
  const gaps = starts
    .map((start) => start - (ends.filter((end) => end <= start).at(-1) ?? Number.NaN))
    .filter((gap) => !Number.isNaN(gap));
  return {
    engines: busy / ms,
    gap: gaps.reduce((sum, gap) => sum + gap, 0) / Math.max(1, gaps.length),
  };
}

try {
  const wavs = Array.from({ length: 100 }, (_, i) => join(dir, `tone ${i}.wav`));
  wavs.forEach((path) => makeTone(path, 5));
  const side: number[] = [];
  const alone: number[] = [];
  const bareSide: number[] = [];
  const bareAlone: number[] = [];
  const engines: number[] = [];
  const gaps: number[] = [];
  for (let round = 0; round < 2; round++) {
    const order = round % 2 === 0 ? [cores, 1] : [1, cores];
    for (const parallel of order) {
      const out = join(dir, `out-${round}-${parallel}`);
      mkdirSync(out);
      const { ms, runs } = await convertAll(wavs, { ...DEFAULT_SETTINGS, outDir: out }, parallel);
      (parallel === 1 ? alone : side).push(ms);
      if (parallel > 1) {
        const seen = overlap(runs, ms);
        engines.push(seen.engines);
        gaps.push(seen.gap);
      }
      const bareOut = join(dir, `bare-${round}-${parallel}`);
      mkdirSync(bareOut);
      const bare = await bareRuns(
        runs.map((run) => run.args),
        parallel,
        bareOut,
      );
      (parallel === 1 ? bareAlone : bareSide).push(bare);
    }
  }
  console.log(`one hundred 5-second WAV files to MP3 on ${cores} cores`);
  report([
    ["side by side (median)", `${median(side).toFixed(0)} ms`],
    ["one at a time (median)", `${median(alone).toFixed(0)} ms`],
    ["ratio", `${(median(side) / median(alone)).toFixed(2)} (target <= 0.6 on two cores)`],
    [`bare engine, ${cores} at a time (median)`, `${median(bareSide).toFixed(0)} ms`],
    ["bare engine, one at a time (median)", `${median(bareAlone).toFixed(0)} ms`],
    [
      "bare ratio",
      `${(median(bareSide) / median(bareAlone)).toFixed(2)} (what the machine allows now)`,
    ],
    ["queue vs bare, side by side", (median(side) / median(bareSide)).toFixed(2)],
    ["queue vs bare, one at a time", (median(alone) / median(bareAlone)).toFixed(2)],
    ["engines at once, side by side (median)", median(engines).toFixed(2)],
    ["end of one engine to the next start (median of means)", `${median(gaps).toFixed(1)} ms`],
  ]);

  const clips = [
    {
      name: "grain.mov",
      make: (path: string) => makeGrainyClip(path, 6),
      format: "webm",
      targets: [0.25, 0.5, 1],
    },
    {
      name: "pattern.mov",
      make: (path: string) => makeClip(path, 30, "1280x720"),
      format: "mp4",
      targets: [2, 10, 16, 25],
    },
  ];
  const rows: string[][] = [];
  let worst = 0;
  for (const clip of clips) {
    const source = join(dir, clip.name);
    clip.make(source);
    for (const targetMb of clip.targets) {
      const settings: ConversionSettings = {
        ...DEFAULT_SETTINGS,
        mode: "advanced",
        outDir: dir,
        video: { ...DEFAULT_SETTINGS.video, format: clip.format, rate: "size", targetMb },
      };
      const { items } = await convertAll([source], settings, 1);
      const ratio = (items[0].outSize ?? 0) / (targetMb * 1_048_576);
      worst = Math.max(worst, ratio);
      rows.push([
        clip.name,
        clip.format,
        `${targetMb} MB`,
        `${items[0].outSize}`,
        ratio.toFixed(3),
      ]);
    }
  }
  table(["source", "to", "target", "real bytes", "real ÷ target"], rows);
  console.log(`  largest real ÷ target: ${worst.toFixed(3)} (goal <= 1.0)`);
} finally {
  rmSync(dir, { recursive: true, force: true });
}
