// Runs of many items: one hundred 5-second WAV files to MP3 with items side by side against one
// at a time, in the same process, the order alternating between rounds; and the real size of
// outputs made for a size target against that target. Any item that does not convert ends the
// benchmark with an error and no figure.
import { availableParallelism } from "node:os";
import { join } from "node:path";
import { mkdirSync, rmSync } from "node:fs";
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

async function convertAll(sources: string[], settings: ConversionSettings, parallel: number) {
  const queue = createQueue({ host: new ProcessHost(), reporting: silentReporting, cores: () => cores });
  await queue.addFiles(sources);
  const start = performance.now();
  await queue.startQueue(runSetup(settings, encoders, parallel));
  const ms = performance.now() - start;
  const failed = queue.store.get().items.filter((item) => item.state !== "done");
  if (failed.length > 0) throw new Error(`${failed.length} items did not convert: ${failed[0].error}`);
  return { ms, items: queue.store.get().items };
}

try {
  const wavs = Array.from({ length: 100 }, (_, i) => join(dir, `tone ${i}.wav`));
  wavs.forEach((path) => makeTone(path, 5));
  const side: number[] = [];
  const alone: number[] = [];
  for (let round = 0; round < 2; round++) {
    const order = round % 2 === 0 ? [cores, 1] : [1, cores];
    for (const parallel of order) {
      const out = join(dir, `out-${round}-${parallel}`);
      mkdirSync(out);
      const { ms } = await convertAll(wavs, { ...DEFAULT_SETTINGS, outDir: out }, parallel);
      (parallel === 1 ? alone : side).push(ms);
    }
  }
  console.log(`one hundred 5-second WAV files to MP3 on ${cores} cores`);
  report([
    ["side by side (median)", `${median(side).toFixed(0)} ms`],
    ["one at a time (median)", `${median(alone).toFixed(0)} ms`],
    ["ratio", `${(median(side) / median(alone)).toFixed(2)} (target <= 0.6 on two cores)`],
  ]);

  const clips = [
    { name: "grain.mov", make: (path: string) => makeGrainyClip(path, 6), format: "webm", targets: [0.25, 0.5, 1] },
    { name: "pattern.mov", make: (path: string) => makeClip(path, 30, "1280x720"), format: "mp4", targets: [2, 10, 16, 25] },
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
      rows.push([clip.name, clip.format, `${targetMb} MB`, `${items[0].outSize}`, ratio.toFixed(3)]);
    }
  }
  table(["source", "to", "target", "real bytes", "real ÷ target"], rows);
  console.log(`  largest real ÷ target: ${worst.toFixed(3)} (goal <= 1.0)`);
} finally {
  rmSync(dir, { recursive: true, force: true });
}
