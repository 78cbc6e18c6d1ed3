// For information: the size estimate beside the real output size, for generated clips converted
// at the default settings. Test patterns compress unlike camera footage, so the figures show how
// the model behaves, not how accurate it is on real media.
import { join } from "node:path";
import { rmSync } from "node:fs";
import { createQueue } from "../src/conversion/queue";
import { silentReporting } from "../test/conversion/silent-reporting";
import { DEFAULT_SETTINGS, resolvePlan } from "../src/conversion/settings";
import { sizeText } from "../src/conversion/size-text";
import { summarize } from "../src/conversion/summary";
import { makeClip, makeTone, tempFolder } from "../test/conversion/media";
import { ProcessHost } from "../test/conversion/process-host";
import { table } from "./figures";
import { runSetup } from "../test/conversion/run-setup";

const dir = tempFolder();
try {
  makeClip(join(dir, "pattern 720p.mov"), 10, "1280x720");
  makeClip(join(dir, "pattern 360p.mov"), 10, "640x360");
  makeTone(join(dir, "tone.wav"), 10);
  const queue = createQueue({ host: new ProcessHost(), reporting: silentReporting });
  await queue.addFiles(
    ["pattern 720p.mov", "pattern 360p.mov", "tone.wav"].map((name) => join(dir, name)),
  );
  const plan = resolvePlan(DEFAULT_SETTINGS);
  const estimates = new Map(
    queue.store.get().items.map((item) => {
      const summary = summarize(item, plan, null);
      return [item.id, "estimate" in summary ? (summary.estimate?.bytes ?? 0) : 0];
    }),
  );
  await queue.startQueue(runSetup(DEFAULT_SETTINGS, { h264: null, hevc: null }));

  table(
    ["file", "becomes", "estimated", "real", "real ÷ estimated"],
    queue.store.get().items.map((item) => {
      const estimated = estimates.get(item.id) ?? 0;
      const real = item.outSize ?? 0;
      return [
        item.name,
        (item.output ?? item.state).split("/").pop()!,
        `${estimated.toFixed(0)} (${sizeText(estimated)})`,
        `${real} (${sizeText(real)})`,
        estimated > 0 ? (real / estimated).toFixed(2) : "-",
      ];
    }),
  );
} finally {
  rmSync(dir, { recursive: true, force: true });
}
