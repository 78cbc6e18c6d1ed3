// "Same look" compression with the real engine: samples measured, a quality chosen per content,
// the whole file encoded once at it, and nothing left behind by a stop.
import { readdirSync, rmSync } from "node:fs";
import { join } from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { noEncoders } from "../../src/conversion/encoders";
import { createQueue } from "../../src/conversion/queue";
import { SAME_LOOK_SSIM } from "../../src/conversion/same-look";
import { DEFAULT_SETTINGS, type ConversionSettings } from "../../src/conversion/settings";
import { makeClip, makeFlatClip, makeStarvedClip, tempFolder, wholeFileSsim } from "./media";
import { ProcessHost } from "./process-host";
import { silentReporting } from "./silent-reporting";
import { runSetup } from "./run-setup";

const folders: string[] = [];
const hosts: ProcessHost[] = [];
afterEach(() => {
  for (const folder of folders.splice(0)) rmSync(folder, { recursive: true, force: true });
  for (const host of hosts.splice(0)) host.removeSamples();
});

const LOOK: ConversionSettings = { ...DEFAULT_SETTINGS, task: "compress", compressBy: "look" };

async function compress(make: (path: string, seconds: number) => void) {
  const dir = tempFolder();
  folders.push(dir);
  const source = join(dir, "clip.mp4");
  make(source, 4);
  const host = new ProcessHost();
  hosts.push(host);
  const queue = createQueue({ host, reporting: silentReporting });
  await queue.addFiles([source]);
  return { dir, source, host, queue };
}

describe("same look with the real engine", () => {
  it("picks a higher quality number for a flat clip than for a detailed one, each looking the same", async () => {
    const chosen: number[] = [];
    for (const make of [makeClip, makeFlatClip]) {
      const { source, host, queue } = await compress(make);
      await queue.startQueue(runSetup(LOOK, noEncoders));
      const [item] = queue.store.get().items;
      expect(item.state).toBe("done");
      expect(item.look).toMatchObject({ found: true });
      if (!item.look?.found) return;
      expect(item.look.score).toBeGreaterThanOrEqual(SAME_LOOK_SSIM);
      expect(wholeFileSsim(source, item.output!)).toBeGreaterThanOrEqual(SAME_LOOK_SSIM);
      expect(readdirSync(host.sampleFolder!)).toEqual([]);
      chosen.push(item.look.crf);
    }
    expect(chosen[1]).toBeGreaterThan(chosen[0]);
  }, 240_000);

  it("keeps the balanced quality and says so when nothing that looks the same is smaller", async () => {
    const { queue } = await compress(makeStarvedClip);
    await queue.startQueue(runSetup(LOOK, noEncoders));
    const [item] = queue.store.get().items;
    expect(item.state).toBe("done");
    expect(item.look).toEqual({ found: false, crf: 23 });
  }, 240_000);

  it("a stop during the search leaves no sample, no output and no engine running", async () => {
    const { dir, host, queue } = await compress(makeClip);
    const run = queue.startQueue(runSetup(LOOK, noEncoders));
    while (
      !host.started.some((started) => started.args.some((arg) => arg.includes("reelwise-samples-")))
    ) {
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
    queue.stopQueue();
    await run;
    expect(queue.store.get().items[0].state).toBe("stopped");
    expect(readdirSync(host.sampleFolder!)).toEqual([]);
    expect(readdirSync(dir)).toEqual(["clip.mp4"]);
    expect(host.started.every(({ job }) => host.pidOf(job) === undefined)).toBe(true);
  }, 240_000);
});
