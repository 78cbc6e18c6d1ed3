// Probing added files with Debian's real ffprobe. Each source is a named pipe, so its probe waits
// for as long as the test wants: the engine blocks reading it until the test writes a real sound
// file into the pipe and, for a conversion, puts that file in the pipe's place.
import { execFileSync } from "node:child_process";
import {
  closeSync,
  copyFileSync,
  existsSync,
  openSync,
  readFileSync,
  renameSync,
  rmSync,
  writeSync,
} from "node:fs";
import { join } from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { noEncoders } from "../../src/conversion/encoders";
import { createQueue, type Queue, type QueueState } from "../../src/conversion/queue";
import { DEFAULT_SETTINGS } from "../../src/conversion/settings";
import { makeTone, tempFolder } from "./media";
import { ProcessHost } from "./process-host";
import { silentReporting } from "./silent-reporting";
import { runSetup } from "./run-setup";

const folders: string[] = [];

afterEach(() => {
  for (const folder of folders.splice(0)) rmSync(folder, { recursive: true, force: true });
});

// Named pipes called NAME.wav in a new folder, and one real sound file to answer them with.
function pipes(names: string[]): { paths: string[]; tone: string } {
  const dir = tempFolder();
  folders.push(dir);
  const tone = join(dir, "tone.data");
  makeTone(`${tone}.wav`, 1);
  renameSync(`${tone}.wav`, tone);
  const paths = names.map((name) => join(dir, `${name}.wav`));
  for (const path of paths) execFileSync("mkfifo", [path]);
  return { paths, tone };
}

// Answers the probe that is reading the pipe: the real file takes the pipe's place (so that a
// conversion of it reads the file), then its bytes go through the pipe and the pipe closes.
function answer(path: string, tone: string): void {
  const pipe = openSync(path, "w");
  copyFileSync(tone, `${path}.part`);
  renameSync(`${path}.part`, path);
  try {
    writeSync(pipe, readFileSync(tone));
  } catch {
    // The engine may stop reading once it knows enough.
  } finally {
    closeSync(pipe);
  }
}

function reach(queue: Queue, test: (state: QueueState) => boolean): Promise<void> {
  return new Promise((resolve) => {
    if (test(queue.store.get())) return resolve();
    const stop = queue.store.subscribe((state) => {
      if (test(state)) {
        stop();
        resolve();
      }
    });
  });
}

// Resolves once the engine runs of these paths have started, in any order.
async function started(host: ProcessHost, paths: string[]): Promise<void> {
  while (!paths.every((path) => host.started.some((run) => run.args.at(-1) === path)))
    await new Promise((resolve) => setTimeout(resolve, 20));
}

const probedPaths = (host: ProcessHost) =>
  host.started.filter((run) => run.program === "ffprobe").map((run) => run.args.at(-1));
const probeJobOf = (host: ProcessHost, path: string) =>
  host.started.find((run) => run.program === "ffprobe" && run.args.at(-1) === path)!.job;
const alive = (pid: number) =>
  existsSync(`/proc/${pid}`) && !/\) Z /.test(readFileSync(`/proc/${pid}/stat`, "utf8"));

describe("probing added files with the real engine", () => {
  it("probes as many files at once as there are cores, in the order added, each row filling as its answer comes", async () => {
    const { paths, tone } = pipes(["a", "b", "c", "d"]);
    const host = new ProcessHost();
    const queue = createQueue({ host, reporting: silentReporting, cores: () => 2 });
    const adding = queue.addFiles(paths);

    await started(host, paths.slice(0, 2));
    expect(probedPaths(host)).toEqual(paths.slice(0, 2));
    answer(paths[1], tone);
    await reach(queue, ({ items }) => items[1].probe !== null);
    expect(queue.store.get().items.map((item) => item.probe?.audio ?? null)).toEqual([
      null,
      "pcm_s16le",
      null,
      null,
    ]);
    await started(host, paths.slice(0, 3));
    expect(probedPaths(host)).toEqual(paths.slice(0, 3));

    for (const path of [paths[0], paths[2]]) answer(path, tone);
    await started(host, paths);
    answer(paths[3], tone);
    await adding;
    expect(queue.store.get().items.map((item) => item.probe?.audio)).toEqual(
      Array(4).fill("pcm_s16le"),
    );
  }, 60_000);

  it("removing rows ends their probes: a running engine is killed, a waiting one never starts", async () => {
    const { paths, tone } = pipes(["a", "b", "c"]);
    const host = new ProcessHost();
    const queue = createQueue({ host, reporting: silentReporting, cores: () => 2 });
    const adding = queue.addFiles(paths);
    await started(host, paths.slice(0, 2));
    const pid = host.pidOf(probeJobOf(host, paths[0]))!;
    expect(alive(pid)).toBe(true);

    queue.removeItems(["f1", "f3"]);
    answer(paths[1], tone);
    await adding;

    expect(alive(pid)).toBe(false);
    expect(probedPaths(host)).toEqual(paths.slice(0, 2));
    expect(queue.store.get().items.map((item) => [item.id, item.probe?.audio])).toEqual([
      ["f2", "pcm_s16le"],
    ]);
  }, 60_000);

  it("a run started while probes are pending converts an item once its own probe answers, not all of them", async () => {
    const { paths, tone } = pipes(["a", "b", "c"]);
    const host = new ProcessHost();
    const queue = createQueue({ host, reporting: silentReporting, cores: () => 1 });
    const adding = queue.addFiles(paths);
    await started(host, [paths[0]]);
    const run = queue.startQueue(runSetup(DEFAULT_SETTINGS, noEncoders));

    answer(paths[0], tone);
    await reach(queue, ({ items }) => items[0].state === "done");
    expect(queue.store.get().items.map((item) => item.probe === null)).toEqual([false, true, true]);
    expect(probedPaths(host)).toContain(paths[1]);

    await started(host, [paths[1]]);
    answer(paths[1], tone);
    await started(host, [paths[2]]);
    answer(paths[2], tone);
    await Promise.all([run, adding]);
    expect(queue.store.get().items.map((item) => item.state)).toEqual(["done", "done", "done"]);
    // One probe per source, one conversion and one probe of its output per item: no source was probed twice.
    expect(probedPaths(host).filter((path) => paths.includes(path!))).toEqual(paths);
  }, 120_000);
});
