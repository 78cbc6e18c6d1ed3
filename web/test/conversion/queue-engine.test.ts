// The queue against Debian's real ffmpeg and ffprobe, on media generated into temp folders.
import { execFileSync } from "node:child_process";
import {
  chmodSync,
  copyFileSync,
  mkdirSync,
  readdirSync,
  readFileSync,
  rmSync,
  statSync,
  writeFileSync,
} from "node:fs";
import { join } from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { noEncoders } from "../../src/conversion/encoders";
import { createQueue, type Queue } from "../../src/conversion/queue";
import { percentOf } from "../../src/conversion/queue-items";
import { probeFile } from "../../src/conversion/run";
import type { Reporting } from "../../src/conversion/reporting";
import { silentReporting } from "./silent-reporting";
import { DEFAULT_SETTINGS, type ConversionSettings } from "../../src/conversion/settings";
import { makeClip, makePicture, makeTone, tempFolder } from "./media";
import { ProcessHost } from "./process-host";
import { runSetup } from "./run-setup";

const folders: string[] = [];
const cleanups: (() => void)[] = [];

afterEach(() => {
  for (const cleanup of cleanups.splice(0)) cleanup();
  for (const folder of folders.splice(0)) rmSync(folder, { recursive: true, force: true });
});

function folder(): string {
  const path = tempFolder();
  folders.push(path);
  return path;
}

function start(queue: Queue, settings: ConversionSettings = DEFAULT_SETTINGS): Promise<void> {
  return queue.startQueue(runSetup(settings, noEncoders));
}

function itemByName(queue: Queue, name: string) {
  const item = queue.store.get().items.find((found) => found.name === name);
  if (!item) throw new Error(`no item ${name}`);
  return item;
}

// Every percentage an item shows while it runs.
function percentages(queue: Queue, id: string): number[] {
  const seen: number[] = [];
  queue.store.subscribe(({ items, progress }) => {
    const item = items.find((found) => found.id === id);
    const pct = item && percentOf(item, progress);
    if (item?.state === "running" && seen.at(-1) !== pct) seen.push(pct ?? 0);
  });
  return seen;
}

describe("the queue with the real engine", () => {
  it("converts one after another with real progress, a readable failure and free names", async () => {
    const dir = folder();
    makeClip(join(dir, "clip.mov"), 2);
    makeTone(join(dir, "tone.wav"), 1);
    writeFileSync(join(dir, "broken.mp4"), "this is not a video\n");
    makeClip(join(dir, "clip.mkv"), 1);
    const queue = createQueue({ host: new ProcessHost(), reporting: silentReporting });
    const names = ["clip.mov", "tone.wav", "broken.mp4", "clip.mkv"];
    await queue.addFiles(names.map((name) => join(dir, name)));
    expect(itemByName(queue, "clip.mov").probe).toMatchObject({ width: 320, height: 240 });
    const progress = percentages(queue, "f1");

    await start(queue);

    expect(queue.store.get().items.map((item) => `${item.name}:${item.state}`)).toEqual([
      "clip.mov:done",
      "tone.wav:done",
      "broken.mp4:failed",
      "clip.mkv:done",
    ]);
    expect(progress.at(-1)).toBe(100);
    expect(progress.some((pct) => pct > 0 && pct < 100)).toBe(true);
    expect(progress).toEqual([...progress].sort((a, b) => a - b));
    expect(itemByName(queue, "broken.mp4").error).toBe(
      `${join(dir, "broken.mp4")}: Invalid data found when processing input`,
    );
    const fourth = itemByName(queue, "clip.mkv");
    expect(fourth.output).toBe(join(dir, "clip (1).mp4"));
    expect(fourth.outSize).toBe(statSync(join(dir, "clip (1).mp4")).size);
    expect(itemByName(queue, "tone.wav").output).toBe(join(dir, "tone.mp3"));
    expect(readdirSync(dir).sort()).toEqual([
      "broken.mp4",
      "clip (1).mp4",
      "clip.mkv",
      "clip.mov",
      "clip.mp4",
      "tone.mp3",
      "tone.wav",
    ]);
  });

  it("leaves no partial file when stopped mid-run, and the rest waits", async () => {
    const dir = folder();
    makeClip(join(dir, "first.mov"), 1);
    makeClip(join(dir, "long.mov"), 20);
    makeClip(join(dir, "last.mov"), 1);
    const queue = createQueue({ host: new ProcessHost(), reporting: silentReporting });
    await queue.addFiles(["first.mov", "long.mov", "last.mov"].map((name) => join(dir, name)));
    const webm = { ...DEFAULT_SETTINGS, formats: { ...DEFAULT_SETTINGS.formats, video: "webm" } };
    let partialSeen = false;
    const stop = queue.store.subscribe(({ items, progress }) => {
      if (items[1].state === "running" && percentOf(items[1], progress) > 0) {
        partialSeen = statSync(join(dir, "long.webm"), { throwIfNoEntry: false }) !== undefined;
        stop();
        queue.stopQueue();
      }
    });

    await start(queue, webm);

    expect(partialSeen).toBe(true);
    expect(queue.store.get().items.map((item) => item.state)).toEqual(["done", "stopped", "ready"]);
    expect(readdirSync(dir).sort()).toEqual(["first.mov", "first.webm", "last.mov", "long.mov"]);
  });
});

describe("bad input with the real engine", () => {
  it("fails broken sources with the engine's line and converts odd names", async () => {
    const dir = folder();
    makeClip(join(dir, "whole.mp4"), 1);
    const whole = readFileSync(join(dir, "whole.mp4"));
    writeFileSync(join(dir, "truncated.mp4"), whole.subarray(0, Math.floor(whole.length / 3)));
    writeFileSync(join(dir, "empty.mp4"), "");
    writeFileSync(join(dir, "notes.mp4"), "meeting notes, not a video\n");
    const odd = [`it's "quoted" & spaced.mov`, "line\nbreak.mov", "видео 日本語 ñ.mov"];
    for (const name of odd) copyFileSync(join(dir, "whole.mp4"), join(dir, name));
    rmSync(join(dir, "whole.mp4"));
    const queue = createQueue({ host: new ProcessHost(), reporting: silentReporting });
    const broken = ["truncated.mp4", "empty.mp4", "notes.mp4"];
    await queue.addFiles([...broken, ...odd].map((name) => join(dir, name)));

    await start(queue);

    for (const name of broken) {
      const item = itemByName(queue, name);
      expect(item.state, name).toBe("failed");
      expect(item.error, name).toMatch(/: (Invalid data found when processing input|.*moov atom)/);
    }
    for (const name of odd) {
      const item = itemByName(queue, name);
      expect(item.state, name).toBe("done");
      expect(item.output).toBe(join(dir, name.replace(/\.mov$/, ".mp4")));
      expect(item.outSize).toBeGreaterThan(0);
    }
    const outputs = odd.map((name) => name.replace(/\.mov$/, ".mp4"));
    expect(readdirSync(dir).sort()).toEqual([...broken, ...odd, ...outputs].sort());
  });

  it("probes and converts a picture named with %d itself, not the neighbour its name stands for", async () => {
    const dir = folder();
    makePicture(join(dir, "shot%d.png"), "320x240");
    makePicture(join(dir, "shot1.png"), "64x48");
    const queue = createQueue({ host: new ProcessHost(), reporting: silentReporting });
    await queue.addFiles([join(dir, "shot%d.png")]);
    expect(itemByName(queue, "shot%d.png").probe).toMatchObject({ width: 320, height: 240 });

    const jpg = { ...DEFAULT_SETTINGS, formats: { ...DEFAULT_SETTINGS.formats, image: "jpg" } };
    await start(queue, jpg);

    const item = itemByName(queue, "shot%d.png");
    expect(item.state).toBe("done");
    expect(item.output).toBe(join(dir, "shot%d.jpg"));
    expect(await probeFile(new ProcessHost(), join(dir, "shot%d.jpg"))).toMatchObject({
      width: 320,
      height: 240,
    });
    expect(readdirSync(dir).sort()).toEqual(["shot%d.jpg", "shot%d.png", "shot1.png"]);
  });

  it("fails a source in a read-only folder, with no output folder set, with the engine's line", async () => {
    const dir = join(folder(), "My Videos");
    mkdirSync(dir);
    makeClip(join(dir, "My clip.mov"), 1);
    lockFolder(dir);
    const reported: (string | null)[] = [];
    const reporting: Reporting = {
      usageEvent: (_name, _detail, error) => void reported.push(error),
      errorReport: () => undefined,
    };
    const queue = createQueue({ host: new ProcessHost(), reporting });
    await queue.addFiles([join(dir, "My clip.mov")]);

    await start(queue);

    const item = itemByName(queue, "My clip.mov");
    expect(item.state).toBe("failed");
    expect(item.error).toMatch(/My clip\.mp4: (Permission denied|Operation not permitted)$/);
    expect(reported).toHaveLength(1);
    expect(reported[0]).toMatch(
      /^MOV to MP4: <path>: (Permission denied|Operation not permitted)$/,
    );
    expect(readdirSync(dir)).toEqual(["My clip.mov"]);
  });
});

// A folder no new file can be written into. The superuser ignores permission bits, so for it the
// folder is made immutable instead.
function lockFolder(dir: string): void {
  if (process.getuid?.() === 0) {
    execFileSync("chattr", ["+i", dir]);
    cleanups.push(() => execFileSync("chattr", ["-i", dir]));
  } else {
    chmodSync(dir, 0o555);
    cleanups.push(() => chmodSync(dir, 0o755));
  }
}
