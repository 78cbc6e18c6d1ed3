import { describe, expect, it } from "vitest";
import { argsFor } from "./run-args";
import { noEncoders } from "../../src/conversion/encoders";
import type { ProbeRecord } from "../../src/conversion/run";
import {
  DEFAULT_SETTINGS,
  resolvePlan,
  type ResolvedSettings,
} from "../../src/conversion/settings";
import { BYTES_PER_KBIT } from "../../src/conversion/size-model";
import { summarize, type OutputSummary } from "../../src/conversion/summary";
import { planTracks, type SourceTracks } from "../../src/conversion/tracks";

const FILM: SourceTracks = { sound: 2, subtitles: ["subrip", "hdmv_pgs_subtitle", "mov_text"] };

describe("which tracks a container keeps", () => {
  it.each([
    ["mkv", 2, 0, ["copy", "copy", "srt"], null],
    ["mp4", 2, 0, ["mov_text", null, "copy"], "pictures"],
    ["mov", 2, 0, ["mov_text", null, "copy"], "pictures"],
    ["webm", 2, 0, ["webvtt", null, "webvtt"], "pictures"],
    ["ts", 2, 0, [null, null, null], "all"],
    ["avi", 1, 1, [null, null, null], "all"],
    ["flv", 1, 1, [null, null, null], "all"],
  ] as const)("%s", (container, sound, soundLeftOut, subtitles, subtitlesLeftOut) => {
    expect(planTracks(container, FILM, true)).toEqual({
      sound,
      soundLeftOut,
      subtitles,
      subtitlesLeftOut,
    });
  });

  it("counts no sound track, kept or left out, when the sound is removed", () => {
    expect(planTracks("avi", FILM, false)).toMatchObject({ sound: 0, soundLeftOut: 0 });
  });

  it("leaves out a subtitle codec it does not know, even in Matroska", () => {
    expect(planTracks("mkv", { sound: 1, subtitles: ["eia_608"] }, true).subtitles).toEqual([null]);
  });
});

function plan(
  top: Partial<ResolvedSettings> = {},
  video: Partial<ResolvedSettings["video"]> = {},
): ResolvedSettings {
  const base = resolvePlan({ ...DEFAULT_SETTINGS, mode: "advanced" });
  return { ...base, ...top, video: { ...base.video, ...video } };
}

function args(to: string, tracks: SourceTracks | undefined, settings = plan()): string[] {
  const list = argsFor({
    input: "IN",
    output: "OUT",
    from: "mkv",
    to,
    plan: settings,
    encoders: noEncoders,
    duration: 10,
    sourceKbps: 0,
    tracks,
  });
  return list.slice(list.indexOf("IN") + 1, list.indexOf("-map_metadata"));
}

describe("track arguments", () => {
  it("names every kept track, each subtitle with its own codec", () => {
    expect(args("mp4", FILM).join(" ")).toContain(
      "-map 0:V:0? -map 0:a? -map 0:s:0 -map 0:s:2 -c:s:0 mov_text -c:s:1 copy",
    );
    expect(args("mkv", FILM).join(" ")).toContain(
      "-map 0:V:0? -map 0:a? -map 0:s:0 -map 0:s:1 -map 0:s:2 -c:s:0 copy -c:s:1 copy -c:s:2 srt",
    );
  });

  it("maps no sound when the sound is removed, but still keeps the subtitles", () => {
    const list = args("mkv", FILM, plan({}, { audio: "none" }));
    expect(list.join(" ")).toContain("-an -map 0:V:0? -map 0:s:0");
    expect(list).not.toContain("0:a?");
  });

  // Subtitles that cannot be kept are turned off, so the engine does not pick one on its own.
  it.each([
    ["one sound track and no subtitles", "mp4", { sound: 1, subtitles: [] }, false],
    ["streams not known", "mp4", undefined, false],
    ["subtitles the container cannot hold", "avi", FILM, true],
    ["only picture subtitles in MP4", "mp4", { sound: 1, subtitles: ["dvd_subtitle"] }, true],
  ] as const)("leaves the engine's own choice for %s", (_, to, tracks, noSubtitles) => {
    const list = args(to, tracks);
    expect(list).not.toContain("-map");
    expect(list.includes("-sn")).toBe(noSubtitles);
  });

  it.each([
    ["a video with dates kept", "mkv", plan(), ["-map_metadata", "0"]],
    ["a video with dates not kept", "mkv", plan({ keepDates: false }), []],
    ["a video without metadata", "mkv", plan({ keepMetadata: false }), ["-map_metadata", "-1"]],
    ["a photo with dates kept", "png", plan(), []],
  ] as const)("ends %s with the metadata it keeps", (_, from, settings, tail) => {
    const list = argsFor({
      input: "IN",
      output: "OUT",
      from,
      to: from === "png" ? "jpg" : "mp4",
      plan: settings,
      encoders: noEncoders,
      duration: 10,
      sourceKbps: 0,
    });
    const metadata = list.indexOf("-map_metadata");
    expect(metadata < 0 ? [] : list.slice(metadata, -1)).toEqual(tail);
  });
});

describe("track words", () => {
  const probe = (tracks: SourceTracks): ProbeRecord => ({
    duration: 60,
    size: 30_000_000,
    kbps: 4000,
    width: 1280,
    height: 720,
    video: "h264",
    audio: "aac",
    tracks,
  });
  const summary = (to: string, tracks: SourceTracks) => {
    const settings = plan({}, { format: to });
    return summarize(
      { name: "film.mkv", from: "mkv", probe: probe(tracks) },
      settings,
      noEncoders,
    ) as OutputSummary;
  };
  const row = (result: OutputSummary, label: string) =>
    result.rows.find((each) => each.label === label)?.value;

  it("shows the tracks kept and says what a container leaves out", () => {
    const mp4 = summary("mp4", FILM);
    expect(row(mp4, "Sound tracks")).toBe("2");
    expect(row(mp4, "Subtitles")).toBe("2 of 3");
    expect(mp4.note).toBe("MP4 can't hold picture subtitles, so they are left out.");

    const avi = summary("avi", FILM);
    expect(row(avi, "Sound tracks")).toBe("1 of 2");
    expect(row(avi, "Subtitles")).toBe("0 of 3");
    expect(avi.note).toBe(
      "AVI holds one sound track, so the others are left out. AVI can't hold subtitles, so they are left out.",
    );
  });

  it("adds no rows and no note for a plain video", () => {
    const plain = summary("mp4", { sound: 1, subtitles: [] });
    expect(row(plain, "Sound tracks")).toBeUndefined();
    expect(row(plain, "Subtitles")).toBeUndefined();
    expect(plain.note).toBeNull();
  });

  it("counts every kept sound track in the estimate", () => {
    const one = summary("mkv", { sound: 1, subtitles: [] }).estimate!.bytes;
    const two = summary("mkv", { sound: 2, subtitles: [] }).estimate!.bytes;
    expect(two - one).toBe(192 * BYTES_PER_KBIT * 60);
  });
});
