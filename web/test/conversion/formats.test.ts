import { describe, expect, it } from "vitest";
import {
  ALIASES,
  AUDIO_ENCODERS,
  CODEC_LABELS,
  FEATURED_FORMATS,
  FORMAT_GROUPS,
  KINDS,
  READ_ONLY,
  WRITABLE,
  audioEncoderOf,
  canonicalExt,
  defaultVideoCodec,
  extensionOf,
  fileNameOf,
  folderOf,
  isWritable,
  kindOf,
} from "../../src/conversion/formats";
import { isLossless } from "../../src/conversion/lossless-sound";

describe("path parts", () => {
  it.each([
    ["/home/ann/Clip.MP4", "mp4"],
    ["C:\\Users\\ann\\photo.JPEG", "jpeg"],
    ["C:\\v1.2\\clip", ""],
    ["/media/v1.2/clip", ""],
    ["noextension", ""],
    ["archive.tar.gz", "gz"],
    ["trailing.", ""],
    ["C:\\a.b/c\\d.Wav", "wav"],
  ])("extensionOf(%s) is %j", (path, ext) => {
    expect(extensionOf(path)).toBe(ext);
  });

  it.each([
    ["/home/ann/clip.mp4", "/home/ann", "clip.mp4"],
    ["C:\\Users\\ann\\clip.mp4", "C:\\Users\\ann", "clip.mp4"],
    ["C:\\mixed/dir\\clip.mp4", "C:\\mixed/dir", "clip.mp4"],
    ["clip.mp4", "clip.mp4", "clip.mp4"],
    ["/clip.mp4", "", "clip.mp4"],
  ])("%s splits into folder %j and name %j", (path, folder, name) => {
    expect(folderOf(path)).toBe(folder);
    expect(fileNameOf(path)).toBe(name);
  });
});

describe("kinds and aliases", () => {
  it.each([
    ["mp4", "video"],
    ["gif", "video"],
    ["apng", "video"],
    ["rmvb", "video"],
    ["mpeg", "video"],
    ["mka", "audio"],
    ["aif", "audio"],
    ["ape", "audio"],
    ["jpeg", "image"],
    ["heic", "image"],
    ["tif", "image"],
    ["gz", null],
    ["", null],
    ["MP4", null],
  ])("kindOf(%j) is %j", (ext, kind) => {
    expect(kindOf(ext)).toBe(kind);
  });

  it.each([
    ["jpeg", "jpg", true],
    ["jfif", "jpg", true],
    ["tif", "tiff", true],
    ["aif", "aiff", true],
    ["mpeg", "mpg", true],
    ["heic", "heic", false],
    ["ape", "ape", false],
    ["gif", "gif", true],
    ["gz", "gz", false],
  ])("%s is canonically %s, writable %s", (ext, canonical, writable) => {
    expect(canonicalExt(ext)).toBe(canonical);
    expect(isWritable(ext)).toBe(writable);
  });

  it("classifies every listed extension as the kind of its list", () => {
    for (const kind of KINDS) {
      for (const ext of [...WRITABLE[kind], ...READ_ONLY[kind]]) expect(kindOf(ext)).toBe(kind);
    }
  });

  it("keeps the lists disjoint and every alias pointing at a writable format", () => {
    const all = KINDS.flatMap((kind) => [...WRITABLE[kind], ...READ_ONLY[kind]]);
    expect(new Set(all).size).toBe(all.length);
    expect(KINDS.map((kind) => WRITABLE[kind].length)).toEqual([21, 21, 14]);
    for (const [alias, canonical] of Object.entries(ALIASES)) {
      expect(READ_ONLY[kindOf(alias) ?? "video"]).toContain(alias);
      expect(WRITABLE[kindOf(alias) ?? "video"]).toContain(canonical);
    }
  });
});

describe("container defaults", () => {
  it.each([
    ["mp4", "h264", "aac"],
    ["mkv", "h264", "aac"],
    ["webm", "vp9", "libopus"],
    ["ogv", "libtheora", "libvorbis"],
    ["asf", "wmv2", "wmav2"],
    ["avi", "mpeg4", "libmp3lame"],
    ["vob", "mpeg2video", "ac3"],
    ["mxf", "mpeg2video", "pcm_s16le"],
    ["3g2", "h264", "aac"],
  ])("%s gets video %s and sound %s", (container, video, audio) => {
    expect(defaultVideoCodec(container)).toBe(video);
    expect(audioEncoderOf(container)).toBe(audio);
  });

  it("gives every writable audio format its own encoder, each with a label", () => {
    for (const ext of WRITABLE.audio) {
      expect(AUDIO_ENCODERS[ext], ext).toBeDefined();
      expect(CODEC_LABELS[audioEncoderOf(ext)], ext).toBeDefined();
    }
  });

  it.each([
    ["mka", "libopus", false],
    ["mxf", "pcm_s16le", true],
    ["caf", "alac", true],
    ["m4a", "aac", false],
  ])("%s sound is %s, lossless %s", (container, encoder, lossless) => {
    expect(audioEncoderOf(container)).toBe(encoder);
    expect(isLossless(container)).toBe(lossless);
  });
});

describe("display tables", () => {
  it("features six writable formats per kind, each from the kind's groups", () => {
    for (const kind of KINDS) {
      const offered = FORMAT_GROUPS[kind].flatMap((group) => group.formats);
      expect(FEATURED_FORMATS[kind]).toHaveLength(6);
      for (const featured of FEATURED_FORMATS[kind]) expect(offered).toContain(featured.ext);
    }
  });

  it("lets a video become any kind, audio and images only their own", () => {
    expect(FORMAT_GROUPS.video.map((group) => group.label)).toEqual([
      "Video",
      "Sound only",
      "Still image (first frame)",
    ]);
    expect(FORMAT_GROUPS.video.map((group) => group.formats)).toEqual([
      WRITABLE.video,
      WRITABLE.audio,
      WRITABLE.image,
    ]);
    expect(FORMAT_GROUPS.audio.flatMap((group) => group.formats)).toEqual(WRITABLE.audio);
    expect(FORMAT_GROUPS.image.flatMap((group) => group.formats)).toEqual(WRITABLE.image);
  });
});
