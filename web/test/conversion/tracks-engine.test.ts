// Sound tracks, subtitles and dates through the queue with the real engine.
import { execFileSync } from "node:child_process";
import { rmSync, statSync, utimesSync } from "node:fs";
import { join } from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { noEncoders } from "../../src/conversion/encoders";
import { createQueue } from "../../src/conversion/queue";
import {
  DEFAULT_SETTINGS,
  resolvePlan,
  type ConversionSettings,
} from "../../src/conversion/settings";
import { summarize, type OutputSummary } from "../../src/conversion/summary";
import { makeFilmWithTracks, tempFolder } from "./media";
import { ProcessHost } from "./process-host";
import { silentReporting } from "./silent-reporting";
import { runSetup } from "./run-setup";

const folders: string[] = [];
afterEach(() => {
  for (const folder of folders.splice(0)) rmSync(folder, { recursive: true, force: true });
});

interface Stream {
  codec_type: string;
  codec_name: string;
  tags?: { language?: string };
}

function streamsOf(path: string): { streams: Stream[]; created: string | undefined } {
  const text = execFileSync("/usr/bin/ffprobe", [
    "-v",
    "error",
    "-print_format",
    "json",
    "-show_entries",
    "stream=codec_type,codec_name:stream_tags=language:format_tags=creation_time",
    path,
  ]).toString();
  const { streams, format } = JSON.parse(text);
  return { streams, created: format?.tags?.creation_time };
}

const LAST_YEAR = new Date("2025-06-01T10:00:00Z");

async function convertFilm(fields: Partial<ConversionSettings>) {
  const dir = tempFolder();
  folders.push(dir);
  const source = join(dir, "film.mkv");
  makeFilmWithTracks(source, 2);
  utimesSync(source, LAST_YEAR, LAST_YEAR);
  const queue = createQueue({ host: new ProcessHost(), reporting: silentReporting });
  await queue.addFiles([source]);
  const settings: ConversionSettings = { ...DEFAULT_SETTINGS, mode: "advanced", ...fields };
  await queue.startQueue(runSetup(settings, noEncoders));
  const [item] = queue.store.get().items;
  expect(item.state).toBe("done");
  const summary = summarize(item, resolvePlan(settings), noEncoders) as OutputSummary;
  return { output: item.output!, summary, ...streamsOf(item.output!) };
}

const video = (format: string) => ({ video: { ...DEFAULT_SETTINGS.video, format } });
const kinds = (streams: Stream[]) => streams.map((stream) => stream.codec_type);
const languages = (streams: Stream[], type: string) =>
  streams.filter((stream) => stream.codec_type === type).map((stream) => stream.tags?.language);

describe("every track and the dates with the real engine", () => {
  it("MP4 keeps both sound tracks with their languages, the subtitle as mov_text, and the dates", async () => {
    const film = await convertFilm(video("mp4"));
    expect(kinds(film.streams)).toEqual(["video", "audio", "audio", "subtitle"]);
    expect(languages(film.streams, "audio")).toEqual(["eng", "fra"]);
    expect(film.streams[3]).toMatchObject({ codec_name: "mov_text", tags: { language: "deu" } });
    expect(film.created).toBe("2020-01-02T03:04:05.000000Z");
    expect(statSync(film.output).mtime).toEqual(LAST_YEAR);
    expect(film.summary.note).toBeNull();
  }, 120_000);

  it("MKV copies the subtitle as it is", async () => {
    const film = await convertFilm(video("mkv"));
    expect(kinds(film.streams)).toEqual(["video", "audio", "audio", "subtitle"]);
    expect(languages(film.streams, "audio")).toEqual(["eng", "fra"]);
    expect(film.streams[3]).toMatchObject({ codec_name: "subrip", tags: { language: "deu" } });
  }, 120_000);

  it("AVI keeps one sound track, no subtitle, and says so", async () => {
    const film = await convertFilm(video("avi"));
    expect(kinds(film.streams)).toEqual(["video", "audio"]);
    expect(film.summary.note).toBe(
      "AVI holds one sound track, so the others are left out. AVI can't hold subtitles, so they are left out.",
    );
  }, 120_000);

  it("with dates turned off, the output has the date of its making and no creation time", async () => {
    const before = Date.now();
    const film = await convertFilm({ ...video("mp4"), keepDates: false });
    expect(statSync(film.output).mtimeMs).toBeGreaterThanOrEqual(before - 1000);
    expect(film.created).toBeUndefined();
  }, 120_000);
});
