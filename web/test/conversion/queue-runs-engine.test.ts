// Runs with the real engine: size targets kept by encoding again, items side by side, pause.
import { readFileSync, readdirSync, rmSync, statSync } from "node:fs";
import { basename, join } from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { noEncoders } from "../../src/conversion/encoders";
import { createQueue, type Queue } from "../../src/conversion/queue";
import { percentOf } from "../../src/conversion/queue-items";
import { silentReporting } from "./silent-reporting";
import { DEFAULT_SETTINGS, type ConversionSettings } from "../../src/conversion/settings";
import { makeGrainyClip, makePicture, makeTone, tempFolder } from "./media";
import { ProcessHost } from "./process-host";
import { runSetup } from "./run-setup";

const folders: string[] = [];
afterEach(() => {
  for (const folder of folders.splice(0)) rmSync(folder, { recursive: true, force: true });
});

function folder(): string {
  const path = tempFolder();
  folders.push(path);
  return path;
}

function advanced(fields: Partial<ConversionSettings>): ConversionSettings {
  return { ...DEFAULT_SETTINGS, mode: "advanced", ...fields };
}

const ffmpegRuns = (host: ProcessHost) =>
  host.started.filter((run) => run.program === "ffmpeg").length;
const states = (queue: Queue) => queue.store.get().items.map((item) => item.state);

describe("size targets with the real engine", () => {
  it("encodes a video that overshoots its target again, lower, and keeps one file under it", async () => {
    const dir = folder();
    makeGrainyClip(join(dir, "grain.mov"), 3);
    const host = new ProcessHost();
    const queue = createQueue({ host, reporting: silentReporting });
    await queue.addFiles([join(dir, "grain.mov")]);
    const settings = advanced({
      video: { ...DEFAULT_SETTINGS.video, format: "webm", rate: "size", targetMb: 0.25 },
    });

    await queue.startQueue(runSetup(settings, noEncoders));

    const [item] = queue.store.get().items;
    expect(item.state).toBe("done");
    expect(ffmpegRuns(host)).toBeGreaterThan(1);
    expect(item.overTarget).toBeUndefined();
    expect(statSync(item.output!).size).toBe(item.outSize);
    expect(item.outSize).toBeLessThanOrEqual(0.25 * 1_048_576);
    expect(readdirSync(dir).sort()).toEqual([basename(item.output!), "grain.mov"].sort());
  }, 240_000);

  it("keeps the one sound file and says so when even the lowest bitrate misses the target", async () => {
    const dir = folder();
    makeTone(join(dir, "tone.wav"), 4);
    const host = new ProcessHost();
    const queue = createQueue({ host, reporting: silentReporting });
    await queue.addFiles([join(dir, "tone.wav")]);
    const settings = advanced({ audio: { format: "mp3", kbps: 192, targetMb: 0.01 } });

    await queue.startQueue(runSetup(settings, noEncoders));

    const [item] = queue.store.get().items;
    expect(item).toMatchObject({ state: "done", overTarget: true, output: join(dir, "tone.mp3") });
    expect(ffmpegRuns(host)).toBe(1);
    expect(readdirSync(dir).sort()).toEqual(["tone.mp3", "tone.wav"]);
  }, 240_000);
});

describe("items side by side with the real engine", () => {
  it("twenty sounds and ten pictures give thirty correct files with distinct names", async () => {
    const dir = folder();
    const sources = [
      ...Array.from({ length: 19 }, (_, i) => `tone ${i}.wav`),
      "tone 0.flac",
      ...Array.from({ length: 10 }, (_, i) => `picture ${i}.png`),
    ];
    for (const name of sources) {
      if (name.endsWith(".png")) makePicture(join(dir, name), "160x120");
      else makeTone(join(dir, name), 1);
    }
    const queue = createQueue({ host: new ProcessHost(), reporting: silentReporting });
    await queue.addFiles(sources.map((name) => join(dir, name)));
    let most = 0;
    queue.store.subscribe(({ current }) => (most = Math.max(most, current.length)));

    await queue.startQueue(runSetup(DEFAULT_SETTINGS, noEncoders, 4));

    expect(states(queue).every((state) => state === "done")).toBe(true);
    const outputs = queue.store.get().items.map((item) => basename(item.output!));
    expect(new Set(outputs).size).toBe(30);
    expect(outputs.filter((name) => name.startsWith("tone 0"))).toEqual([
      "tone 0.mp3",
      "tone 0 (1).mp3",
    ]);
    expect(most).toBeGreaterThan(1);
    expect(most).toBeLessThanOrEqual(4);
    for (const item of queue.store.get().items)
      expect(statSync(item.output!).size).toBe(item.outSize);
    expect(readFileSync(join(dir, "picture 3.jpg")).subarray(0, 2)).toEqual(
      Buffer.from([0xff, 0xd8]),
    );
  }, 240_000);

  it("a stop ends every running engine and leaves no partial file", async () => {
    const dir = folder();
    const names = Array.from({ length: 4 }, (_, i) => `long ${i}.wav`);
    for (const name of names) makeTone(join(dir, name), 240);
    const host = new ProcessHost();
    const queue = createQueue({ host, reporting: silentReporting });
    await queue.addFiles(names.map((name) => join(dir, name)));
    const stop = queue.store.subscribe(({ items, progress }) => {
      if (
        items.filter((item) => item.state === "running" && percentOf(item, progress) > 0).length ===
        2
      ) {
        stop();
        queue.stopQueue();
      }
    });

    await queue.startQueue(runSetup(DEFAULT_SETTINGS, noEncoders, 2));

    expect(states(queue)).toEqual(["stopped", "stopped", "ready", "ready"]);
    expect(readdirSync(dir).sort()).toEqual([...names].sort());
    expect(host.pidOf("f1")).toBeUndefined();
    expect(host.pidOf("f2")).toBeUndefined();
  }, 240_000);
});

describe("pause with the real engine", () => {
  it("a paused engine is stopped by the system and resumes to a whole file", async () => {
    const dir = folder();
    makeTone(join(dir, "long.wav"), 300);
    const host = new ProcessHost();
    const queue = createQueue({ host, reporting: silentReporting });
    await queue.addFiles([join(dir, "long.wav")]);
    let stateWhilePaused = "";
    const watch = queue.store.subscribe(({ items, progress }) => {
      if (
        items[0].state !== "running" ||
        percentOf(items[0], progress) <= 0 ||
        queue.store.get().paused
      )
        return;
      watch();
      queue.pauseQueue();
      setTimeout(() => {
        const stat = readFileSync(`/proc/${host.pidOf("f1")}/stat`, "utf8");
        stateWhilePaused = stat.slice(stat.lastIndexOf(")") + 2)[0];
        queue.resumeQueue();
      }, 300);
    });

    await queue.startQueue(runSetup(DEFAULT_SETTINGS, noEncoders));

    expect(stateWhilePaused).toBe("T");
    const [item] = queue.store.get().items;
    expect(item.state).toBe("done");
    const { probeFile } = await import("../../src/conversion/run");
    expect((await probeFile(host, item.output!)).duration).toBeCloseTo(300, 0);
  }, 240_000);

  it("a stop while paused leaves no partial file", async () => {
    const dir = folder();
    makeTone(join(dir, "long.wav"), 300);
    const queue = createQueue({ host: new ProcessHost(), reporting: silentReporting });
    await queue.addFiles([join(dir, "long.wav")]);
    const watch = queue.store.subscribe(({ items, progress }) => {
      if (items[0].state !== "running" || percentOf(items[0], progress) <= 0) return;
      watch();
      queue.pauseQueue();
      setTimeout(() => queue.stopQueue(), 200);
    });

    await queue.startQueue(runSetup(DEFAULT_SETTINGS, noEncoders));

    expect(states(queue)).toEqual(["stopped"]);
    expect(readdirSync(dir)).toEqual(["long.wav"]);
  }, 240_000);
});
