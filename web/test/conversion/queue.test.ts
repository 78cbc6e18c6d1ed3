import { describe, expect, it } from "vitest";
import { noEncoders } from "../../src/conversion/encoders";
import { createQueue, type Queue, type QueueState } from "../../src/conversion/queue";
import { percentOf, skipNotice, type QueueItem } from "../../src/conversion/queue-items";
import { detailText, scrubError } from "../../src/conversion/report-texts";
import type { Reporting } from "../../src/conversion/reporting";
import { DEFAULT_SETTINGS, type ConversionSettings } from "../../src/conversion/settings";
import { probeJson, ScriptedHost, type RunCall, type Script } from "./scripted-host";
import { runSetup } from "./run-setup";

const convert = runSetup(DEFAULT_SETTINGS);

// A gate a scripted run waits at until the test opens it.
function gate(): { wait: Promise<void>; open: () => void } {
  let open = () => undefined as void;
  const wait = new Promise<void>((resolve) => (open = resolve));
  return { wait, open };
}

function inputOf(call: RunCall): string {
  return call.args[call.args.indexOf("-i") + 1];
}

// Probes of sources give 10 s clips, probes of outputs a 4096-byte file; conversions follow the
// script given for their source's name and otherwise succeed with progress.
function engine(scripts: Record<string, Script> = {}): ScriptedHost {
  return new ScriptedHost((call) => {
    const path = call.args.at(-1)!;
    if (call.program === "ffprobe") {
      const size = path.includes("/out/") || path.startsWith("/media/") ? 4096 : 0;
      const stdout = probeJson({ duration: 10, size, bitRate: 2e6, width: 640, height: 360 });
      return { result: { stdout } };
    }
    const name = inputOf(call).split("/").pop()!;
    return scripts[name] ?? { lines: ["out_time_us=5000000", "progress=end"] };
  });
}

function recorder(): Reporting & { calls: unknown[][] } {
  const calls: unknown[][] = [];
  return {
    calls,
    usageEvent: (...args) => calls.push(["usageEvent", ...args]),
    errorReport: (...args) => calls.push(["errorReport", ...args]),
  };
}

function setup(host: ScriptedHost) {
  const reporting = recorder();
  const queue = createQueue({ host, reporting });
  const states = () => queue.store.get().items.map((item) => `${item.name}:${item.state}`);
  return { queue, reporting, states };
}

function conversions(host: ScriptedHost): string[] {
  return host.runs.filter((run) => run.program === "ffmpeg").map((run) => run.job);
}

// Resolves once the store reaches a state the test waits for.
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

const three = ["/media/a.mp4", "/media/b.mp4", "/media/c.mp4"];

describe("addFiles", () => {
  it("adds accepted files in order, drops listed ones silently and counts skipped ones", async () => {
    const { queue } = setup(engine());
    await queue.addFiles(["/media/a.mp4", "/media/notes.txt", "/media/Photo.JPEG"]);
    expect(skipNotice(queue.store.get().skipped)).toBe(
      "1 file was skipped: it isn't a video, audio or image file Reelwise can read.",
    );
    await queue.addFiles(["/media/a.mp4", "/media/song.flac", "/media/song.flac"]);
    expect(skipNotice(queue.store.get().skipped)).toBe("");
    await queue.addFiles(["/media/x.doc", "/media/archive.tar.gz", "/media/a.mp4"]);
    expect(skipNotice(queue.store.get().skipped)).toBe(
      "2 files were skipped: they aren't video, audio or image files Reelwise can read.",
    );
    const items = queue.store.get().items;
    const pcts = items.map((item) => percentOf(item, queue.store.get().progress));
    expect(
      items.map(({ id, name, from, kind, state }, index) => [
        id,
        name,
        from,
        kind,
        state,
        pcts[index],
      ]),
    ).toEqual([
      ["f1", "a.mp4", "mp4", "video", "ready", 0],
      ["f2", "Photo.JPEG", "jpeg", "image", "ready", 0],
      ["f3", "song.flac", "flac", "audio", "ready", 0],
    ]);
  });

  it("probes new items one after another, storing each record as it arrives", async () => {
    const first = gate();
    const host = new ScriptedHost((call) => ({
      until: call.args.at(-1) === "/media/a.mp4" ? first.wait : undefined,
      result: { stdout: probeJson({ duration: 7 }) },
    }));
    const { queue } = setup(host);
    const adding = queue.addFiles(three);
    await Promise.resolve();
    expect(queue.store.get().items.map((item) => item.probe)).toEqual([null, null, null]);
    expect(host.runs).toHaveLength(1);
    first.open();
    await reach(queue, (state) => state.items[0].probe !== null);
    expect(queue.store.get().items[0].probe?.duration).toBe(7);
    await adding;
    expect(host.runs.map((run) => run.args.at(-1))).toEqual(three);
    expect(host.runs.every((run) => /^job-\d+$/.test(run.job))).toBe(true);
  });

  it("does not bring back an item removed while its probe runs, and skips removed ones", async () => {
    const first = gate();
    const host = new ScriptedHost((call) => ({
      until: call.args.at(-1) === "/media/a.mp4" ? first.wait : undefined,
      result: { stdout: probeJson({ duration: 7 }) },
    }));
    const { queue, states } = setup(host);
    const adding = queue.addFiles(three);
    await Promise.resolve();
    queue.removeItems(["f1", "f2"]);
    first.open();
    await adding;
    expect(states()).toEqual(["c.mp4:ready"]);
    expect(queue.store.get().items[0].probe?.duration).toBe(7);
    expect(host.runs.map((run) => run.args.at(-1))).toEqual(["/media/a.mp4", "/media/c.mp4"]);
  });
});

describe("startQueue", () => {
  it("converts pending items in list order into reserved names, counting the run position", async () => {
    const host = engine();
    const { queue, reporting, states } = setup(host);
    await queue.addFiles(three);
    const positions: string[] = [];
    queue.store.subscribe(({ position }) => {
      const text = position && `${position.index} of ${position.total}`;
      if (text && positions.at(-1) !== text) positions.push(text);
    });
    host.occupy("/media/b.mp4");
    await queue.startQueue(convert);
    expect(positions).toEqual(["1 of 3", "2 of 3", "3 of 3"]);
    expect(conversions(host)).toEqual(["f1", "f2", "f3"]);
    expect(states()).toEqual(["a.mp4:done", "b.mp4:done", "c.mp4:done"]);
    const [, second] = queue.store.get().items;
    expect(second).toMatchObject({ output: "/media/b (1).mp4", outSize: 4096 });
    expect(percentOf(second, queue.store.get().progress)).toBe(100);
    expect(queue.store.get()).toMatchObject({ converting: false, current: [], position: null });
    expect(reporting.calls).toEqual(
      Array(3).fill(["usageEvent", "conversion_complete", "mp4>mp4 convert", null]),
    );
  });

  it("shows the running item's progress without replacing the list", async () => {
    const host = engine();
    const { queue } = setup(host);
    await queue.addFiles(["/media/a.mp4", "/media/b.mp4"]);
    const seen: number[] = [];
    const lists = new Set<readonly QueueItem[]>();
    queue.store.subscribe(({ items, progress }) => {
      const pct = percentOf(items[0], progress);
      if (items[0].state !== "running") return;
      lists.add(items);
      if (seen.at(-1) !== pct) seen.push(pct);
    });
    await queue.startQueue(convert);
    expect(seen).toEqual([0, 50, 100]);
    expect(lists.size).toBe(1);
    expect(queue.store.get().items[0].state).toBe("done");
  });

  it("goes on after a failure, keeping the engine's message and reporting it scrubbed", async () => {
    const host = engine({
      "b.mp4": {
        result: {
          code: 1,
          stderr_tail: "[mp4] /media/b.mp4: Invalid data found when processing input\n",
        },
      },
    });
    const { queue, reporting, states } = setup(host);
    await queue.addFiles(three);
    await queue.startQueue(convert);
    expect(states()).toEqual(["a.mp4:done", "b.mp4:failed", "c.mp4:done"]);
    expect(queue.store.get().items[1]).toMatchObject({
      error: "[mp4] /media/b.mp4: Invalid data found when processing input",
    });
    expect(percentOf(queue.store.get().items[1], queue.store.get().progress)).toBe(0);
    expect(host.discarded).toEqual(["/media/b.mp4"]);
    const scrubbed = "MP4 to MP4: [mp4] <file>: Invalid data found when processing input";
    expect(reporting.calls.slice(1, 3)).toEqual([
      ["usageEvent", "conversion_failed", "mp4>mp4 convert", scrubbed],
      ["errorReport", scrubbed],
    ]);
    // The row's "Report this problem" carries the very text the reports carried.
    expect(queue.store.get().items[1].report).toBe(scrubbed);
  });

  it("fails an item whose output cannot be reserved with the host's text, discarding nothing", async () => {
    const host = engine();
    host.uniquePath = () => Promise.reject(new Error("bridge closed"));
    const { queue } = setup(host);
    await queue.addFiles(["/media/a.mp4"]);
    await queue.startQueue(convert);
    expect(queue.store.get().items[0]).toMatchObject({ state: "failed", error: "bridge closed" });
    expect(host.discarded).toEqual([]);
    expect(conversions(host)).toEqual([]);
  });

  it("uses the settings and hardware encoders of the moment Convert is pressed", async () => {
    const host = engine();
    const { queue } = setup(host);
    await queue.addFiles(["/media/a.mov", "/media/song.wav", "/media/pic.png"]);
    const settings: ConversionSettings = { ...DEFAULT_SETTINGS, task: "compress", outDir: "/out" };
    await queue.startQueue(runSetup(settings, { h264: "h264_nvenc", hevc: null }));
    const args = host.runs.filter((run) => run.program === "ffmpeg").map((run) => run.args);
    expect(args.map((list) => list.at(-1))).toEqual([
      "/out/a (compressed).mov",
      "/out/song (compressed).mp3",
      "/out/pic (compressed).png",
    ]);
    expect(args[0]).toContain("h264_nvenc");
  });

  it("probes a source that has no probe record yet for the run only", async () => {
    const host = engine();
    const { queue } = setup(host);
    queue.store.update((state) => ({
      ...state,
      items: [
        {
          id: "x1",
          path: "/media/a.mp4",
          name: "a.mp4",
          from: "mp4",
          kind: "video",
          probe: null,
          state: "ready",
        },
      ],
    }));
    await queue.startQueue(convert);
    expect(host.runs.map((run) => `${run.program} ${run.args.at(-1)}`)).toEqual([
      "ffprobe /media/a.mp4",
      "ffmpeg /media/a.mp4",
      "ffprobe /media/a.mp4",
    ]);
    expect(queue.store.get().items[0]).toMatchObject({ state: "done", probe: null });
  });

  it("never runs done items again, and Clear finished drops only them", async () => {
    const host = engine({ "b.mp4": { result: { code: 1 } } });
    const { queue, states } = setup(host);
    await queue.addFiles(three);
    await queue.startQueue(convert);
    await queue.startQueue(convert);
    expect(conversions(host)).toEqual(["f1", "f2", "f3", "f2"]);
    queue.clearFinished();
    expect(states()).toEqual(["b.mp4:failed"]);
  });

  it("clears an earlier failure when the item runs again", async () => {
    const scripts: Record<string, Script> = { "a.mp4": { result: { code: 1 } } };
    const { queue } = setup(engine(scripts));
    await queue.addFiles(["/media/a.mp4"]);
    await queue.startQueue(convert);
    expect(queue.store.get().items[0].error).toBe("ffmpeg exited with code 1");
    const hold = gate();
    scripts["a.mp4"] = { until: hold.wait };
    const running = queue.startQueue(convert);
    await reach(queue, (state) => state.items[0].state === "running");
    expect(queue.store.get().items[0]).not.toHaveProperty("error");
    hold.open();
    await running;
    expect(queue.store.get().items[0]).toMatchObject({ state: "done", output: "/media/a.mp4" });
  });

  it("leaves files added during a run for the next one", async () => {
    const hold = gate();
    const host = engine({ "a.mp4": { until: hold.wait } });
    const { queue, states } = setup(host);
    await queue.addFiles(["/media/a.mp4"]);
    const running = queue.startQueue(convert);
    await reach(queue, (state) => state.current.includes("f1"));
    await queue.addFiles(["/media/b.mp4"]);
    await queue.startQueue(convert);
    hold.open();
    await running;
    expect(states()).toEqual(["a.mp4:done", "b.mp4:ready"]);
    expect(conversions(host)).toEqual(["f1"]);
  });

  it("keeps a running item when its removal is asked for", async () => {
    const hold = gate();
    const host = engine({ "a.mp4": { until: hold.wait } });
    const { queue, states } = setup(host);
    await queue.addFiles(["/media/a.mp4", "/media/b.mp4"]);
    const running = queue.startQueue(convert);
    await reach(queue, (state) => state.items[0].state === "running");
    queue.removeItems(["f1", "f2"]);
    hold.open();
    await running;
    expect(states()).toEqual(["a.mp4:done"]);
    expect(conversions(host)).toEqual(["f1"]);
  });
});

describe("stopQueue", () => {
  it("stops the second of three, discards its output and starts nothing more", async () => {
    const hold = gate();
    const host = engine({ "b.mp4": { lines: ["out_time_us=2000000"], until: hold.wait } });
    const { queue, reporting, states } = setup(host);
    await queue.addFiles(three);
    const running = queue.startQueue(convert);
    await reach(queue, (state) => percentOf(state.items[1], state.progress) > 0);
    queue.stopQueue();
    await running;
    expect(host.cancels).toEqual(["f2"]);
    expect(states()).toEqual(["a.mp4:done", "b.mp4:stopped", "c.mp4:ready"]);
    expect(percentOf(queue.store.get().items[1], queue.store.get().progress)).toBe(0);
    expect(host.discarded).toEqual(["/media/b.mp4"]);
    expect(reporting.calls).toHaveLength(1);

    hold.open();
    await queue.startQueue(convert);
    expect(conversions(host)).toEqual(["f1", "f2", "f2", "f3"]);
    expect(states()).toEqual(["a.mp4:done", "b.mp4:done", "c.mp4:done"]);
  });

  it("starts no engine for an item stopped while its output is being reserved", async () => {
    const hold = gate();
    const host = engine();
    const reserve = host.uniquePath.bind(host);
    host.uniquePath = async (...args) => {
      await hold.wait;
      return reserve(...args);
    };
    const { queue, states } = setup(host);
    await queue.addFiles(three);
    const running = queue.startQueue(convert);
    await reach(queue, (state) => state.current.includes("f1"));
    queue.stopQueue();
    hold.open();
    await running;
    expect(conversions(host)).toEqual([]);
    expect(states()).toEqual(["a.mp4:stopped", "b.mp4:ready", "c.mp4:ready"]);
    expect(host.discarded).toEqual(["/media/a.mp4"]);
  });

  it("does nothing outside a run", async () => {
    const host = engine();
    const { queue } = setup(host);
    await queue.addFiles(["/media/a.mp4"]);
    queue.stopQueue();
    await queue.startQueue(convert);
    expect(queue.store.get().items[0].state).toBe("done");
    expect(host.cancels).toEqual([]);
  });
});

describe("host calls that fail", () => {
  it("keeps an item done, with size 0, when its output cannot be probed", async () => {
    const host = new ScriptedHost((call) => {
      if (call.program === "ffmpeg") return {};
      if (call.args.at(-1)!.startsWith("/out/")) return { error: "bridge closed" };
      return { result: { stdout: probeJson({ duration: 10, size: 5000 }) } };
    });
    const { queue, reporting } = setup(host);
    await queue.addFiles(["/media/a.mp4"]);
    await queue.startQueue(runSetup({ ...DEFAULT_SETTINGS, outDir: "/out" }));
    expect(queue.store.get().items[0]).toMatchObject({
      state: "done",
      output: "/out/a.mp4",
      outSize: 0,
    });
    expect(reporting.calls).toEqual([
      ["usageEvent", "conversion_complete", "mp4>mp4 convert", null],
    ]);
  });

  it("goes on when a failed item's output cannot be discarded", async () => {
    const host = engine({ "b.mp4": { result: { code: 1 } } });
    host.discardOutput = () => Promise.reject(new Error("bridge closed"));
    const { queue, states } = setup(host);
    await queue.addFiles(three);
    await queue.startQueue(convert);
    expect(states()).toEqual(["a.mp4:done", "b.mp4:failed", "c.mp4:done"]);
    expect(queue.store.get().converting).toBe(false);
  });

  it("ends the run after the current item when its cancel fails", async () => {
    const hold = gate();
    const host = engine({ "b.mp4": { lines: ["out_time_us=2000000"], until: hold.wait } });
    host.cancelFfmpeg = () => Promise.reject(new Error("bridge closed"));
    const { queue, states } = setup(host);
    await queue.addFiles(three);
    const running = queue.startQueue(convert);
    await reach(queue, (state) => percentOf(state.items[1], state.progress) > 0);
    queue.stopQueue();
    hold.open();
    await running;
    expect(states()).toEqual(["a.mp4:done", "b.mp4:done", "c.mp4:ready"]);
    expect(conversions(host)).toEqual(["f1", "f2"]);
    expect(queue.store.get()).toMatchObject({ converting: false, current: [] });
  });
});

describe("scrubError", () => {
  const item = (error: string, path = "/home/ana/Videos/My clip.mp4") => ({
    path,
    name: path.split(/[/\\]/).pop()!,
    from: "mp4",
    error,
  });

  it.each([
    [
      "the full path",
      item("/home/ana/Videos/My clip.mp4: Invalid data"),
      "webm",
      "MP4 to WEBM: <file>: Invalid data",
    ],
    [
      "the name alone",
      item("Error opening My clip.mp4"),
      "webm",
      "MP4 to WEBM: Error opening <file>",
    ],
    [
      "other POSIX paths",
      item("Could not write /home/ana/out/clip.webm: disk full"),
      "webm",
      "MP4 to WEBM: Could not write <path>: disk full",
    ],
    [
      "Windows paths with drive letters",
      item(
        "C:\\Users\\Ana\\clip.wav: Permission denied; see 'D:\\out\\song.mp3'",
        "C:\\Users\\Ana\\clip.wav",
      ),
      "mp3",
      "MP4 to MP3: <file>: Permission denied; see '<path>'",
    ],
    [
      "the output path in a folder with a blank, and the output's name",
      {
        ...item("/home/ana/My Videos/My clip.webm: Permission denied (My clip.webm)"),
        output: "/home/ana/My Videos/My clip.webm",
      },
      "webm",
      "MP4 to WEBM: <path>: Permission denied (<file>)",
    ],
    [
      "a path in a folder with a blank that the item does not know",
      item("/home/ana/My Videos/My clip (compressed).mp4: Permission denied"),
      { ext: "mp4" },
      "MP4 to MP4: <path>: Permission denied",
    ],
    ["one slash, which is no path", item("128/s too low"), "mp3", "MP4 to MP3: 128/s too low"],
    ["a refused target", item("x"), null, "MP4 to ?: x"],
    ["an output summary", item("x"), { ext: "jpeg", fileName: "a.jpeg" }, "MP4 to JPEG: x"],
    ["a refusal", item("x"), { reason: "An image can't become MP4." }, "MP4 to ?: x"],
  ])("replaces %s", (_, source, target, scrubbed) => {
    expect(scrubError(source, target)).toBe(scrubbed);
  });

  it("reads an item without an error as an empty message", () => {
    expect(scrubError({ path: "/a/b.wav", name: "b.wav", from: "wav" }, "mp3")).toBe(
      "WAV to MP3: ",
    );
  });
});

describe("detailText", () => {
  it.each([
    ["mp4", "webm", "convert", "mp4>webm convert"],
    ["M2TS", "mp4", "compress", "m2ts>mp4 compress"],
    ["mp4", "mp4", "advanced ✓ (beta)", "mp4>mp4 advanced  beta"],
    [
      "averyveryverylongextension",
      "anotherlongone",
      "advanced",
      "averyveryverylongextension>anotherlongon",
    ],
  ])("%s > %s in %s mode reads %j", (from, to, mode, text) => {
    expect(detailText(from, to, mode)).toBe(text);
  });
});

describe("side by side", () => {
  // Records how many conversions ran at once, and which, each held until the test lets go.
  function concurrentEngine() {
    const live = new Set<string>();
    const seen: string[][] = [];
    const gates: (() => void)[] = [];
    const host = new ScriptedHost((call) => {
      if (call.program === "ffprobe") return probeOf(call);
      const name = inputOf(call).split("/").pop()!;
      live.add(name);
      seen.push([...live].sort());
      const held = gate();
      gates.push(held.open);
      return { until: held.wait.then(() => void live.delete(name)) };
    });
    const release = async () => {
      while (gates.length) gates.shift()!();
      await new Promise((resolve) => setTimeout(resolve, 0));
    };
    return { host, seen, release };
  }

  function probeOf(call: RunCall): Script {
    const size = call.args.at(-1)!.startsWith("/media/") ? 4096 : 0;
    return { result: { stdout: probeJson({ duration: 10, size, bitRate: 2e6 }) } };
  }

  it("runs sound and pictures up to the limit at once, and a video alone", async () => {
    const { host, seen, release } = concurrentEngine();
    const { queue, states } = setup(host);
    await queue.addFiles([
      "/media/a.wav",
      "/media/b.wav",
      "/media/c.png",
      "/media/v.mp4",
      "/media/d.wav",
    ]);
    const running = queue.startQueue({ ...convert, parallel: 2 });
    while (queue.store.get().converting) await release();
    await running;
    expect(states().every((state) => state.endsWith(":done"))).toBe(true);
    expect(Math.max(...seen.map((names) => names.length))).toBe(2);
    expect(seen.filter((names) => names.includes("v.mp4"))).toEqual([["v.mp4"]]);
    expect(seen.some((names) => names.join() === "a.wav,b.wav")).toBe(true);
  });

  it("gives items that map to one name distinct outputs while both run", async () => {
    const { host, release } = concurrentEngine();
    const { queue } = setup(host);
    await queue.addFiles(["/media/song.wav", "/media/song.flac"]);
    const running = queue.startQueue({ ...convert, parallel: 4 });
    while (queue.store.get().converting) await release();
    await running;
    expect(queue.store.get().items.map((item) => item.output)).toEqual([
      "/media/song.mp3",
      "/media/song (1).mp3",
    ]);
  });

  it("starts the next item while a finished engine's output is still being probed", async () => {
    const outputProbe = gate();
    const host = new ScriptedHost((call) => {
      const path = call.args.at(-1)!;
      if (call.program === "ffprobe" && path.endsWith(".wav"))
        return { result: { stdout: probeJson({ duration: 10 }) } };
      if (call.program === "ffprobe")
        return { result: { stdout: probeJson({ size: 4096 }) }, until: outputProbe.wait };
      return { lines: ["out_time_us=5000000", "progress=end"] };
    });
    const { queue, states } = setup(host);
    await queue.addFiles(["/media/a.wav", "/media/b.wav", "/media/c.wav"]);
    const running = queue.startQueue({ ...convert, parallel: 2 });
    await reach(queue, () => host.runs.filter(({ program }) => program === "ffmpeg").length === 3);
    expect(states()).toEqual(["a.wav:running", "b.wav:running", "c.wav:running"]);
    expect(queue.store.get().current).toEqual(["f3"]);
    outputProbe.open();
    await running;
    expect(states()).toEqual(["a.wav:done", "b.wav:done", "c.wav:done"]);
    expect(queue.store.get().items.map((item) => item.outSize)).toEqual([4096, 4096, 4096]);
  });

  it("a stop cancels every running item and starts no more", async () => {
    const { host } = concurrentEngine();
    const { queue, states } = setup(host);
    await queue.addFiles(["/media/a.wav", "/media/b.wav", "/media/c.wav"]);
    const running = queue.startQueue({ ...convert, parallel: 2 });
    await reach(queue, (state) => state.current.length === 2);
    queue.stopQueue();
    await running;
    expect(host.cancels.sort()).toEqual(["f1", "f2"]);
    expect(states()).toEqual(["a.wav:stopped", "b.wav:stopped", "c.wav:ready"]);
    expect(host.discarded).toEqual(["/media/a.mp3", "/media/b.mp3"]);
  });

  it("a pause holds the running engines and starts nothing until resumed", async () => {
    const { host, release } = concurrentEngine();
    const { queue, states } = setup(host);
    await queue.addFiles(["/media/a.wav", "/media/b.wav"]);
    const running = queue.startQueue({ ...convert, parallel: 1 });
    await reach(queue, (state) => state.current.length === 1);
    queue.pauseQueue();
    expect(queue.store.get().paused).toBe(true);
    await release();
    expect(states()).toEqual(["a.wav:done", "b.wav:ready"]);
    expect(queue.store.get().current).toEqual([]);
    queue.resumeQueue();
    while (queue.store.get().converting) await release();
    await running;
    expect(host.pauses).toEqual(["pause f1"]);
    expect(states()).toEqual(["a.wav:done", "b.wav:done"]);
  });
});

describe("size targets", () => {
  const bySize: ConversionSettings = {
    ...DEFAULT_SETTINGS,
    mode: "simple",
    task: "compress",
    compressBy: "size",
    compressMb: 1,
  };

  // Outputs come out at the given sizes, one per encode, in order.
  function sizedEngine(sizes: number[]) {
    const written = new Map<string, number>();
    const host = new ScriptedHost((call) => {
      const path = call.args.at(-1)!;
      if (call.program === "ffmpeg") {
        written.set(path, sizes.shift() ?? 1);
        return { lines: ["progress=end"] };
      }
      const size = written.get(path) ?? 8_000_000;
      return {
        result: {
          stdout: probeJson({
            duration: 10,
            size,
            bitRate: 6_400_000,
            video: "h264",
            width: 640,
            height: 360,
          }),
        },
      };
    });
    return host;
  }
  const bitrates = (host: ScriptedHost) =>
    host.runs
      .filter((run) => run.program === "ffmpeg")
      .map((run) => run.args[run.args.indexOf("-b:v") + 1]);

  it("encodes again, lower, until the output fits, and keeps only the file that fits", async () => {
    const host = sizedEngine([1_300_000, 1_000_000]);
    const { queue } = setup(host);
    await queue.addFiles(["/media/clip.mov"]);
    await queue.startQueue(runSetup(bySize, noEncoders));
    const [item] = queue.store.get().items;
    expect(item).toMatchObject({
      state: "done",
      output: "/media/clip (compressed) (1).mov",
      outSize: 1_000_000,
    });
    expect(item.overTarget).toBeUndefined();
    const [first, second] = bitrates(host).map((rate) => Number.parseInt(rate, 10));
    expect(second).toBeLessThan(first * (1_048_576 / 1_300_000));
    expect(host.discarded).toEqual(["/media/clip (compressed).mov"]);
  });

  it("keeps the smallest file and says so when no try reaches the target", async () => {
    const host = sizedEngine([1_500_000, 1_200_000, 1_300_000]);
    const { queue } = setup(host);
    await queue.addFiles(["/media/clip.mov"]);
    await queue.startQueue(runSetup(bySize, noEncoders));
    const [item] = queue.store.get().items;
    expect(bitrates(host)).toHaveLength(3);
    expect(item).toMatchObject({
      state: "done",
      outSize: 1_200_000,
      overTarget: true,
      output: "/media/clip (compressed) (1).mov",
    });
    // The third try took the name the first one had given back, and was dropped as bigger.
    expect(host.discarded).toEqual([
      "/media/clip (compressed).mov",
      "/media/clip (compressed).mov",
    ]);
  });

  it("encodes once when there is no target, or the first output fits", async () => {
    const host = sizedEngine([900_000]);
    const { queue } = setup(host);
    await queue.addFiles(["/media/clip.mov"]);
    await queue.startQueue(runSetup(bySize, noEncoders));
    expect(bitrates(host)).toHaveLength(1);
    expect(host.discarded).toEqual([]);
  });
});
