// "Same look" against the balanced preset on a detailed and a flat 720p clip, each 20 s and 60 s
// long (LOOK_SECONDS picks other lengths): the size of each output, its SSIM against the source
// measured over the whole file, and the time of the search and the encode together against one
// plain encode. The search costs about the same for any length, so its share falls as clips grow.
// Goal: smaller than balanced at the same or a better score, in at most twice the time. An item
// that does not convert ends the benchmark with an error and no figure.
import { mkdirSync, rmSync, statSync } from "node:fs";
import { join } from "node:path";
import { createQueue } from "../src/conversion/queue";
import { DEFAULT_SETTINGS, type ConversionSettings } from "../src/conversion/settings";
import { makeClip, makeFlatClip, tempFolder, wholeFileSsim } from "../test/conversion/media";
import { ProcessHost } from "../test/conversion/process-host";
import { silentReporting } from "../test/conversion/silent-reporting";
import { table } from "./figures";
import { runSetup } from "../test/conversion/run-setup";

const encoders = { h264: null, hevc: null };
const dir = tempFolder();
const LENGTHS = (process.env.LOOK_SECONDS ?? "20,60").split(",").map(Number);

async function convert(source: string, settings: ConversionSettings) {
  const host = new ProcessHost();
  const queue = createQueue({ host, reporting: silentReporting });
  await queue.addFiles([source]);
  const start = performance.now();
  await queue.startQueue(runSetup(settings, encoders));
  const ms = performance.now() - start;
  host.removeSamples();
  const [item] = queue.store.get().items;
  if (item.state !== "done") throw new Error(`${source} did not convert: ${item.error}`);
  return { ms, item };
}

try {
  const clips = LENGTHS.flatMap((seconds) => [
    {
      name: `detailed-${seconds}s.mp4`,
      make: (path: string) => makeClip(path, seconds, "1280x720"),
    },
    {
      name: `flat-${seconds}s.mp4`,
      make: (path: string) => makeFlatClip(path, seconds, "1280x720"),
    },
  ]);
  const rows: string[][] = [];
  for (const clip of clips) {
    const source = join(dir, clip.name);
    clip.make(source);
    const out = join(dir, clip.name.replace(".mp4", ""));
    mkdirSync(out);
    const balanced = await convert(source, { ...DEFAULT_SETTINGS, outDir: out });
    const look = await convert(source, {
      ...DEFAULT_SETTINGS,
      task: "compress",
      compressBy: "look",
      outDir: out,
    });
    for (const [name, run] of [
      ["balanced", balanced],
      ["same look", look],
    ] as const) {
      const bytes = statSync(run.item.output!).size;
      const chosen = run.item.look?.found
        ? `quality ${run.item.look.crf}`
        : run.item.look
          ? "kept balanced"
          : "";
      rows.push([
        clip.name,
        name,
        chosen,
        `${bytes}`,
        wholeFileSsim(source, run.item.output!).toFixed(4),
        `${run.ms.toFixed(0)} ms`,
      ]);
    }
    rows.push([
      clip.name,
      "look ÷ balanced",
      "",
      (statSync(look.item.output!).size / statSync(balanced.item.output!).size).toFixed(2),
      "",
      (look.ms / balanced.ms).toFixed(2),
    ]);
  }
  table(["source", "run", "chosen", "bytes", "SSIM", "time"], rows);
  console.log("  goal: look ÷ balanced bytes < 1 at the same or better SSIM, time ratio <= 2");
} finally {
  rmSync(dir, { recursive: true, force: true });
}
