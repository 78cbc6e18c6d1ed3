import { describe, expect, it } from "vitest";
import {
  allFilesCaption,
  audioCaption,
  imageCaption,
  videoCaption,
} from "../../src/app/section-captions";
import { DEFAULT_SETTINGS } from "../../src/conversion/settings";

const video = DEFAULT_SETTINGS.video;

describe("section captions", () => {
  it.each([
    [{}, "MP4, quality 23"],
    [
      { format: "same", codec: "hevc", height: 1080 },
      "Same format, H.265 (HEVC), quality 23, ≤1080p",
    ],
    [{ rate: "size", targetMb: 8 }, "MP4, 8 MB"],
    [{ format: "mov", codec: "copy", height: 720 }, "MOV, copied, ≤720p"],
    [{ format: "mkv", codec: "ffv1" }, "MKV, FFV1"],
    [{ format: "webm", codec: "hevc" }, "WEBM, quality 23"],
    [{ format: "gif" }, "GIF, 12 fps"],
    [{ format: "apng", fps: 24 }, "APNG, 24 fps"],
    [{ format: "mp3" }, "sound only, MP3"],
    [{ format: "png" }, "first frame, PNG"],
  ] as const)("of video settings %j read %j", (fields, text) => {
    expect(videoCaption({ ...video, ...fields })).toBe(text);
  });

  it.each([
    [{}, "MP3, 192 kbps"],
    [{ targetMb: 12 }, "MP3, 12 MB"],
    [{ format: "wav", targetMb: 12 }, "WAV, lossless"],
    [{ format: "same", kbps: 128 }, "Same format, 128 kbps"],
  ])("of audio settings %j read %j", (fields, text) => {
    expect(audioCaption({ ...DEFAULT_SETTINGS.audio, ...fields })).toBe(text);
  });

  it.each([
    [{}, "JPG, quality 85"],
    [{ format: "png", maxSide: 1280 }, "PNG, ≤1280 px"],
    [{ format: "same", quality: 70, maxSide: 512 }, "Same format, quality 70, ≤512 px"],
  ])("of image settings %j read %j", (fields, text) => {
    expect(imageCaption({ ...DEFAULT_SETTINGS.image, ...fields })).toBe(text);
  });

  it.each([
    [{}, "whole files, same names"],
    [{ trimEnd: 30 }, "trimmed"],
    [
      { trimStart: 5, suffix: "_cut", keepMetadata: false },
      'trimmed, names end with "_cut", no metadata',
    ],
    [{ keepMetadata: false }, "no metadata"],
  ])("of the all-files settings %j read %j", (fields, text) => {
    expect(allFilesCaption({ ...DEFAULT_SETTINGS, ...fields })).toBe(text);
  });
});
