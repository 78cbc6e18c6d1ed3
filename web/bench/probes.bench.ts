// Adding files: the time until every probe of 1,000 added files has returned, against a bare
// loop that runs ffprobe over the same files one after another, as the queue does. Target ratio
// 1.1 or less. `-- --files N` changes the count.
import { spawn } from "node:child_process";
import { linkSync, rmSync } from "node:fs";
import { join } from "node:path";
import { createQueue } from "../src/conversion/queue";
import { appReporting } from "../src/conversion/reporting";
import { makeClip, tempFolder } from "../test/conversion/media";
import { ProcessHost } from "../test/conversion/process-host";
import { PROBE_ARGS } from "../src/conversion/run";
import { report } from "./figures";

const flag = process.argv.indexOf("--files");
const count = flag < 0 ? 1000 : Number(process.argv[flag + 1]);

function bareProbe(path: string): Promise<void> {
  return new Promise((resolve, reject) => {
    const child = spawn("/usr/bin/ffprobe", [...PROBE_ARGS, path], { stdio: ["ignore", "pipe", "pipe"] });
    child.stdout.resume();
    child.stderr.resume();
    child.once("error", reject);
    child.once("close", () => resolve());
  });
}

async function timed(work: () => Promise<void>): Promise<number> {
  const started = performance.now();
  await work();
  return performance.now() - started;
}

const dir = tempFolder();
try {
  makeClip(join(dir, "source.mp4"), 1);
  const paths = Array.from({ length: count }, (_, index) => join(dir, `clip ${index}.mp4`));
  for (const path of paths) linkSync(join(dir, "source.mp4"), path);

  const bare = await timed(async () => {
    for (const path of paths) await bareProbe(path);
  });
  const queue = createQueue({ host: new ProcessHost(), reporting: appReporting });
  const adding = await timed(() => queue.addFiles(paths));
  const probed = queue.store.get().items.filter((item) => item.probe?.duration).length;

  report([
    ["files", `${count} (${probed} probed with a duration)`],
    ["bare ffprobe loop", `${(bare / 1000).toFixed(2)} s`],
    ["addFiles until probed", `${(adding / 1000).toFixed(2)} s`],
    ["ratio", `${(adding / bare).toFixed(3)} (target ≤ 1.1)`],
  ]);
} finally {
  rmSync(dir, { recursive: true, force: true });
}
