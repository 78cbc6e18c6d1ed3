import { rmSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, describe, expect, it, vi } from "vitest";
import {
  cancelJob,
  convertFile,
  discardOutput,
  probeFile,
  progressOf,
  runEngine,
  unknownProbe,
} from "../../src/conversion/run";
import { makePicture, makeSongWithCover, tempFolder } from "./media";
import { ProcessHost } from "./process-host";
import { probeJson, ScriptedHost } from "./scripted-host";

describe("runEngine", () => {
  it("hands this job's lines to the listener while the run lasts, then lets go of it", async () => {
    const host = new ScriptedHost(() => ({ lines: ["a", "b"], result: { stdout: "a\nb\n" } }));
    const heard: string[] = [];
    const run = runEngine(host, "ffmpeg", ["-version"], (line) => heard.push(line));
    expect(host.listenerCount).toBe(1);
    host.emit({ job: "f99", line: "another job's line" });
    const result = await run;
    expect(heard).toEqual(["a", "b"]);
    expect(result.stdout).toBe("a\nb\n");
    expect(host.listenerCount).toBe(0);
  });

  it("lets go of the listener when the host call fails, passing the host's text on", async () => {
    const host = new ScriptedHost(() => ({ error: "could not start ffmpeg: No such file" }));
    await expect(runEngine(host, "ffmpeg", [], () => undefined)).rejects.toThrow(
      "could not start ffmpeg: No such file",
    );
    expect(host.listenerCount).toBe(0);
  });

  it("numbers runs without an id job-1, job-2 … and keeps a given id", async () => {
    const host = new ScriptedHost(() => ({}));
    await runEngine(host, "ffprobe", []);
    await runEngine(host, "ffmpeg", [], undefined, "f7");
    await runEngine(host, "ffprobe", []);
    const [first, given, second] = host.runs.map((run) => run.job);
    expect(given).toBe("f7");
    expect(first).toMatch(/^job-\d+$/);
    expect(Number(second.slice(4))).toBe(Number(first.slice(4)) + 1);
  });
});

describe("probeFile", () => {
  it("asks ffprobe for the fields it reads and builds the record", async () => {
    const stdout = probeJson({
      duration: 12.5,
      size: 2_000_000,
      bitRate: 1_280_500,
      width: 1920,
      height: 1080,
      video: "h264",
      audio: "aac",
    });
    const host = new ScriptedHost(() => ({ result: { stdout } }));
    const record = await probeFile(host, "/media/my clip.mp4");
    expect(host.runs[0].program).toBe("ffprobe");
    expect(host.runs[0].args).toEqual([
      "-v",
      "error",
      "-print_format",
      "json",
      "-show_entries",
      "format=duration,size,bit_rate:stream=codec_type,codec_name,width,height,bit_rate",
      "/media/my clip.mp4",
    ]);
    expect(record).toEqual({
      duration: 12.5,
      size: 2_000_000,
      kbps: 1281,
      width: 1920,
      height: 1080,
      video: "h264",
      audio: "aac",
      tracks: { sound: 1, subtitles: [] },
    });
  });

  it("takes a music file's cover picture as its first video stream", async () => {
    const stdout = JSON.stringify({
      format: { duration: "3.000000", size: "50000", bit_rate: "133333" },
      streams: [
        { codec_type: "audio", codec_name: "mp3" },
        { codec_type: "video", codec_name: "mjpeg", width: 600, height: 600 },
      ],
    });
    const host = new ScriptedHost(() => ({ result: { stdout, code: 0 } }));
    expect(await probeFile(host, "song.mp3")).toMatchObject({
      kbps: 133,
      width: 600,
      height: 600,
      video: "mjpeg",
      audio: "mp3",
    });
  });

  it.each([
    ["empty output", { result: { stdout: "", code: 1 } }],
    ["broken JSON", { result: { stdout: '{"format": {"dura' } }],
    ["JSON that is not an object", { result: { stdout: "[1, 2]" } }],
    ["fields of the wrong type", { result: { stdout: '{"format": "x", "streams": {}}' } }],
    [
      "numbers that are not numbers",
      { result: { stdout: '{"format": {"duration": "N/A", "size": "?"}}' } },
    ],
    ["a host error", { error: "could not start ffprobe: denied" }],
  ])("gives zeros and nulls for %s", async (_, script) => {
    const host = new ScriptedHost(() => script);
    expect(await probeFile(host, "x.mp4")).toEqual(unknownProbe);
  });
});

describe("probeFile with the real engine", () => {
  const dir = tempFolder();
  afterAll(() => rmSync(dir, { recursive: true, force: true }));

  it("reads a picture, a song with a cover and a file that holds no media", async () => {
    const photo = join(dir, "photo.png");
    const song = join(dir, "song.mp3");
    const notes = join(dir, "notes.mp3");
    makePicture(photo, "320x240");
    makeSongWithCover(song, 2, "300x300");
    writeFileSync(notes, "not a sound file\n");
    const host = new ProcessHost();

    expect(await probeFile(host, photo)).toEqual({
      duration: 0,
      size: statSync(photo).size,
      kbps: 0,
      width: 320,
      height: 240,
      video: "png",
      audio: null,
      tracks: { sound: 0, subtitles: [] },
    });
    const record = await probeFile(host, song);
    expect(record).toMatchObject({ width: 300, height: 300, video: "mjpeg", audio: "mp3" });
    expect(record.duration).toBeCloseTo(2, 1);
    expect(record.size).toBe(statSync(song).size);
    expect(await probeFile(host, notes)).toEqual(unknownProbe);
  });
});

describe("progressOf", () => {
  it.each([
    ["out_time_ms=5000000", 10, 50],
    ["out_time_us=2500000", 10, 25],
    ["out_time_us=20000000", 10, 99],
    ["out_time_ms=1", 0, null],
    ["out_time_us=N/A", 10, null],
    ["out_time=00:00:05.000000", 10, null],
    ["progress=end", 10, null],
    [" out_time_us=5000000", 10, null],
  ])("%s over %s s gives %s", (line, seconds, pct) => {
    expect(progressOf(line, seconds)).toBe(pct);
  });

  it("keeps fractions", () => {
    expect(progressOf("out_time_us=1000000", 3)).toBeCloseTo(33.333, 3);
  });
});

describe("convertFile", () => {
  const progress = ["frame=1", "out_time_us=2000000", "out_time_ms=4000000", "progress=continue"];

  it("reports each percentage, then 100, and ends done", async () => {
    const host = new ScriptedHost(() => ({ lines: progress }));
    const seen: number[] = [];
    const outcome = await convertFile(host, "f3", ["-i", "in"], 8, (pct) => seen.push(pct));
    expect(outcome).toEqual({ outcome: "done" });
    expect(seen).toEqual([25, 50, 100]);
    expect(host.runs[0]).toMatchObject({ job: "f3", program: "ffmpeg" });
    expect(host.listenerCount).toBe(0);
  });

  it("reports nothing but 100 when the length is unknown", async () => {
    const host = new ScriptedHost(() => ({ lines: progress }));
    const seen: number[] = [];
    await convertFile(host, "f3", [], 0, (pct) => seen.push(pct));
    expect(seen).toEqual([100]);
  });

  it.each([
    [
      "the last non-empty error line",
      {
        result: {
          code: 1,
          stderr_tail: "first\nclip.mp4: Invalid data found when processing input\n\n",
        },
      },
      { outcome: "failed", message: "clip.mp4: Invalid data found when processing input" },
    ],
    [
      "the exit code without error output",
      { result: { code: 1, stderr_tail: "" } },
      { outcome: "failed", message: "ffmpeg exited with code 1" },
    ],
    [
      "a negative exit code",
      { result: { code: -9, stderr_tail: "  \n" } },
      { outcome: "failed", message: "ffmpeg exited with code -9" },
    ],
    [
      "the host's text when the run cannot start",
      { error: "could not start ffmpeg: No such file or directory" },
      { outcome: "failed", message: "could not start ffmpeg: No such file or directory" },
    ],
    [
      "a cancel whatever the code",
      { result: { code: 1, cancelled: true, stderr_tail: "killed" } },
      { outcome: "cancelled" },
    ],
  ])("ends on %s", async (_, script, expected) => {
    const host = new ScriptedHost(() => script);
    const seen: number[] = [];
    expect(await convertFile(host, "f1", [], 10, (pct) => seen.push(pct))).toEqual(expected);
    expect(seen).not.toContain(100);
  });
});

describe("cancelJob and discardOutput", () => {
  it("show a refusal of the host in the console instead of swallowing it", async () => {
    const errors = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const refusing = new ScriptedHost(() => ({}));
    refusing.cancelFfmpeg = () =>
      Promise.reject(new Error('cancel_ffmpeg: missing argument "job"'));
    refusing.discardOutput = () =>
      Promise.reject(new Error('discard_output: missing argument "path"'));
    cancelJob(refusing, "f1");
    discardOutput(refusing, "/out/clip.mp4");
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(errors.mock.calls.map((call) => String(call[1]))).toEqual([
      'Error: cancel_ffmpeg: missing argument "job"',
      'Error: discard_output: missing argument "path"',
    ]);
    errors.mockRestore();
  });
});
