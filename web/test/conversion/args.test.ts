import { describe, expect, it } from "vitest";
import { argsFor, type ArgsRequest } from "./run-args";
import { audioKbpsFor, videoKbpsFor } from "../../src/conversion/bitrates";
import type { HardwareEncoders } from "../../src/conversion/encoders";
import { keptSeconds, videoCodecKey, videoEncoder } from "../../src/conversion/output-plan";
import {
  DEFAULT_SETTINGS,
  resolvePlan,
  type AudioSettings,
  type ImageSettings,
  type ResolvedSettings,
  type VideoSettings,
} from "../../src/conversion/settings";

const START = ["-hide_banner", "-y", "-nostdin", "-progress", "pipe:1", "-nostats"];
const NO_HARDWARE: HardwareEncoders = { h264: null, hevc: null };

interface PlanPatch {
  video?: Partial<VideoSettings>;
  audio?: Partial<AudioSettings>;
  image?: Partial<ImageSettings>;
  top?: Partial<Omit<ResolvedSettings, "video" | "audio" | "image">>;
}

function plan(patch: PlanPatch = {}): ResolvedSettings {
  const base = resolvePlan({ ...DEFAULT_SETTINGS, mode: "advanced" });
  return {
    ...base,
    ...patch.top,
    video: { ...base.video, ...patch.video },
    audio: { ...base.audio, ...patch.audio },
    image: { ...base.image, ...patch.image },
  };
}

function args(request: Partial<ArgsRequest> & PlanPatch): string[] {
  const { video, audio, image, top, ...rest } = request;
  return argsFor({
    input: "IN",
    output: "OUT",
    from: "mp4",
    to: "mp4",
    plan: plan({ video, audio, image, top }),
    encoders: NO_HARDWARE,
    duration: 0,
    sourceKbps: 0,
    ...rest,
  });
}

/** The form's arguments: after the input path, before the metadata choice that ends a list. */
function middle(list: string[]): string[] {
  const metadata = list.lastIndexOf("-map_metadata");
  return list.slice(list.indexOf("IN") + 1, metadata < 0 ? -1 : metadata);
}

const words = (text: string) => text.split(" ");

// The filter that makes odd sides even, first in every encoded video's chain but FFV1's.
const EVEN = "crop=trunc(iw/2)*2:trunc(ih/2)*2:0:0";

describe("worked argument lists", () => {
  it("a video to WebM with the automatic codec", () => {
    expect(args({ from: "mov", to: "webm", duration: 10 })).toEqual([
      ...START,
      ...words(`-i IN -c:v libvpx-vp9 -crf 31 -b:v 0 -row-mt 1 -vf ${EVEN} -pix_fmt yuv420p`),
      ...words("-c:a libopus -b:a 192k -map_metadata 0 OUT"),
    ]);
  });

  it("an MP4 compressed to 25 MB on a detected NVENC encoder", () => {
    const list = args({
      duration: 120,
      sourceKbps: 5000,
      encoders: { h264: "h264_nvenc", hevc: null },
      video: { rate: "size", targetMb: 25, audioKbps: 128 },
    });
    expect(list).toEqual([
      ...START,
      ...words("-i IN -c:v h264_nvenc -b:v 1578k -maxrate 2367k -bufsize 3156k"),
      ...words(`-vf ${EVEN} -pix_fmt yuv420p`),
      ...words("-c:a aac -b:a 128k -movflags +faststart -map_metadata 0 OUT"),
    ]);
  });

  it("a MOV to HEVC in MP4, up to 720p at 30 fps, hardware off", () => {
    const list = args({
      from: "mov",
      duration: 30,
      encoders: { h264: "h264_nvenc", hevc: "hevc_nvenc" },
      video: { codec: "hevc", crf: 28, height: 720, fps: 30 },
      top: { hardware: false },
    });
    expect(middle(list)).toEqual([
      ...words(`-c:v libx265 -preset medium -crf 28 -vf ${EVEN},scale=-2:'min(720,ih)',fps=30`),
      ...words("-pix_fmt yuv420p -tag:v hvc1 -c:a aac -b:a 192k -movflags +faststart"),
    ]);
  });

  it("a video's first frame to PNG from 5 s, metadata off", () => {
    const list = args({ to: "png", duration: 60, top: { trimStart: 5, keepMetadata: false } });
    expect(list).toEqual([
      ...START,
      ...words("-ss 5 -i IN -frames:v 1 -update 1 -map_metadata -1 OUT"),
    ]);
  });
});

describe("trimming", () => {
  it.each([
    ["start and end inside", 60, 10, 40, ["-ss", "10"], ["-t", "30"]],
    ["start only", 60, 10, 0, ["-ss", "10"], []],
    ["end only", 60, 0, 40, [], ["-t", "40"]],
    ["end at the source's end", 60, 10, 60, ["-ss", "10"], []],
    ["end beyond the source's end", 60, 0, 90, [], []],
    ["end before start", 60, 30, 20, ["-ss", "30"], ["-t", "0"]],
    ["unknown duration", 0, 5, 20, ["-ss", "5"], []],
    ["fractions", 60, 5.1, 10.3, ["-ss", "5.1"], ["-t", "5.2"]],
  ])("%s", (_, duration, trimStart, trimEnd, before, after) => {
    const list = args({ duration, top: { trimStart, trimEnd } });
    expect(list.slice(START.length, list.indexOf("-i"))).toEqual(before);
    expect(list.slice(list.indexOf("IN") + 1, list.indexOf("-c:v"))).toEqual(after);
  });

  it.each(["png", "jpeg", "heic"])("never trims an image source (%s)", (from) => {
    const list = args({ from, to: "webp", duration: 60, top: { trimStart: 3, trimEnd: 9 } });
    expect(list).not.toContain("-ss");
    expect(list).not.toContain("-t");
  });

  it.each([
    [60, 10, 40, 30],
    [60, 0, 0, 60],
    [60, 10, 0, 50],
    [60, 0, 90, 60],
    [60, 30, 20, 0],
    [0, 0, 0, 0],
    [0, 5, 20, 15],
    [0, 5, 0, 0],
  ])("keptSeconds(%d, %d, %d) is %d", (duration, start, end, kept) => {
    expect(keptSeconds(duration, start, end)).toBe(kept);
  });
});

describe("sound", () => {
  it.each([
    ["flac", "-c:a flac"],
    ["wav", "-c:a pcm_s16le"],
    ["aiff", "-c:a pcm_s16be"],
    ["wv", "-c:a wavpack"],
    ["tta", "-c:a tta"],
    ["caf", "-c:a alac"],
    ["au", "-c:a pcm_s16be"],
    ["w64", "-c:a pcm_s16le"],
    ["mp3", "-c:a libmp3lame -b:a 192k"],
    ["ogg", "-c:a libvorbis -b:a 192k -ac 2 -ar 48000"],
    ["opus", "-c:a libopus -b:a 192k"],
    ["wma", "-c:a wmav2 -b:a 192k -ac 2"],
    ["mp2", "-c:a mp2 -b:a 192k -ar 48000"],
    ["dts", "-c:a dca -b:a 768k -strict -2"],
    ["spx", "-c:a libspeex -b:a 44k -ar 16000"],
    ["ac3", "-c:a ac3 -b:a 192k -ac 2"],
    ["eac3", "-c:a eac3 -b:a 192k -ac 2"],
    ["aif", "-c:a pcm_s16be"],
  ])("a video becoming %s encodes the first sound stream as %s", (to, sound) => {
    expect(middle(args({ to, video: { audio: "none" } }))).toEqual(
      words(`-vn -map 0:a:0 ${sound}`),
    );
  });

  it.each([
    ["spx", 192, "44k"],
    ["spx", 32, "32k"],
    ["opus", 320, "256k"],
    ["mka", 320, "256k"],
    ["webm", 320, "256k"],
    ["opus", 48, "48k"],
    ["dts", 320, "768k"],
    ["mp3", 320, "320k"],
  ])("sends %s sound chosen at %d kbit/s as %s", (to, audioKbps, sent) => {
    const list = args({ to, video: { audioKbps } });
    expect(list[list.indexOf("-b:a") + 1]).toBe(sent);
  });

  it("gives an audio source the audio group's bitrate, sized when it has a target", () => {
    const fromWav = { from: "wav", to: "mp3", duration: 300, sourceKbps: 1411 };
    expect(middle(args({ ...fromWav, audio: { kbps: 96 } }))).toEqual(
      words("-vn -map 0:a:0 -c:a libmp3lame -b:a 96k"),
    );
    expect(middle(args({ ...fromWav, audio: { kbps: 96, targetMb: 10 } }))).toEqual(
      words("-vn -map 0:a:0 -c:a libmp3lame -b:a 273k"),
    );
    expect(middle(args({ ...fromWav, video: { audioKbps: 64 } }))).toContain("192k");
  });

  it("sizes the sound of a trimmed audio source over the kept part", () => {
    const list = args({
      from: "mp3",
      to: "ogg",
      duration: 600,
      audio: { targetMb: 10 },
      top: { trimStart: 0, trimEnd: 300 },
    });
    expect(list).toContain("273k");
  });

  it.each([
    ["none", "mp4", "-an"],
    ["copy", "mkv", "-c:a copy"],
    ["auto", "mxf", "-c:a pcm_s16le -ar 48000"],
    ["auto", "vob", "-c:a ac3 -b:a 192k -ac 2"],
    ["auto", "avi", "-c:a libmp3lame -b:a 192k"],
    ["auto", "ogv", "-c:a libvorbis -b:a 192k -ac 2 -ar 48000"],
  ] as const)("sound mode %s in %s gives %s", (audio, to, sound) => {
    const list = middle(args({ to, video: { audio } }));
    const at = list.indexOf(sound.split(" ")[0] ?? "");
    expect(list.slice(at, at + sound.split(" ").length)).toEqual(words(sound));
  });
});

describe("video", () => {
  it.each([
    ["vob", "auto", `-c:v mpeg2video -q:v 4 -vf ${EVEN} -c:a ac3 -b:a 192k -ac 2`],
    ["avi", "auto", `-c:v mpeg4 -q:v 4 -vf ${EVEN} -c:a libmp3lame -b:a 192k`],
    ["wmv", "auto", `-c:v wmv2 -q:v 4 -vf ${EVEN} -c:a wmav2 -b:a 192k -ac 2`],
    ["ogv", "auto", `-c:v libtheora -q:v 7 -vf ${EVEN} -c:a libvorbis -b:a 192k -ac 2 -ar 48000`],
    ["mxf", "auto", `-c:v mpeg2video -q:v 4 -vf ${EVEN} -c:a pcm_s16le -ar 48000`],
    [
      "mkv",
      "auto",
      `-c:v libx264 -preset medium -crf 23 -vf ${EVEN} -pix_fmt yuv420p -c:a aac -b:a 192k`,
    ],
    [
      "mkv",
      "hevc",
      `-c:v libx265 -preset medium -crf 23 -vf ${EVEN} -pix_fmt yuv420p -c:a aac -b:a 192k`,
    ],
    [
      "mov",
      "hevc",
      `-c:v libx265 -preset medium -crf 23 -vf ${EVEN} -pix_fmt yuv420p -tag:v hvc1 -c:a aac -b:a 192k ` +
        "-movflags +faststart",
    ],
    [
      "mkv",
      "av1",
      `-c:v libsvtav1 -crf 31 -preset 8 -vf ${EVEN} -pix_fmt yuv420p -c:a aac -b:a 192k`,
    ],
    [
      "mov",
      "prores",
      `-c:v prores_ks -profile:v 2 -vendor apl0 -vf ${EVEN} -pix_fmt yuv422p10le -c:a aac -b:a 192k ` +
        "-movflags +faststart",
    ],
    ["mkv", "ffv1", "-c:v ffv1 -level 3 -c:a aac -b:a 192k"],
    ["mp4", "copy", "-c:v copy -c:a aac -b:a 192k"],
    ["webm", "copy", "-c:v copy -c:a libopus -b:a 192k"],
  ] as const)("%s with codec %s", (to, codec, expected) => {
    expect(middle(args({ to, duration: 10, video: { codec, height: 0 } }))).toEqual(
      words(expected),
    );
  });

  it("adds no filter, pixel format, tag or faststart to a copied stream", () => {
    const list = args({ to: "mov", video: { codec: "copy", height: 720, fps: 30, audio: "copy" } });
    expect(middle(list)).toEqual(words("-c:v copy -c:a copy"));
  });

  it("keeps ProRes and FFV1 on their own quality under a size target", () => {
    const request = { to: "mkv", duration: 60 };
    const prores = args({ ...request, video: { codec: "prores", rate: "size", crf: 19 } });
    expect(middle(prores)).toEqual(
      words(
        `-c:v prores_ks -profile:v 3 -vendor apl0 -vf ${EVEN} -pix_fmt yuv422p10le -c:a aac -b:a 192k`,
      ),
    );
    const ffv1 = args({ ...request, video: { codec: "ffv1", rate: "size" } });
    expect(middle(ffv1)).toEqual(words("-c:v ffv1 -level 3 -c:a aac -b:a 192k"));
  });

  it("falls back to the quality scale for a size target of unknown length", () => {
    const list = args({ duration: 0, video: { rate: "size" } });
    expect(middle(list).slice(0, 6)).toEqual(words("-c:v libx264 -preset medium -crf 23"));
    expect(list).not.toContain("-maxrate");
  });

  it("leaves the sound out of the size budget only when the sound is removed", () => {
    const sized = (audio: "none" | "copy") =>
      args({ duration: 120, video: { rate: "size", targetMb: 25, audioKbps: 192, audio } });
    expect(sized("none")).toContain("1706k");
    expect(sized("copy")).toContain("1514k");
  });

  it("uses the detected hardware encoder only when allowed and for its own codec", () => {
    const encoders = { h264: "h264_qsv", hevc: "hevc_amf" };
    expect(videoEncoder("h264", encoders, true)).toBe("h264_qsv");
    expect(videoEncoder("hevc", encoders, true)).toBe("hevc_amf");
    expect(videoEncoder("h264", encoders, false)).toBe("libx264");
    expect(videoEncoder("hevc", NO_HARDWARE, true)).toBe("libx265");
    expect(videoEncoder("vp9", encoders, true)).toBe("libvpx-vp9");
    expect(videoEncoder("mpeg2video", encoders, true)).toBe("mpeg2video");
  });

  it.each([
    ["h264_videotoolbox", 23, "-q:v 60"],
    ["hevc_videotoolbox", 10, "-q:v 100"],
    ["h264_videotoolbox", 40, "-q:v 1"],
    ["h264_nvenc", 23, "-preset p5 -rc vbr -cq 23 -b:v 0"],
    ["hevc_qsv", 28, "-global_quality 28"],
    ["h264_amf", 25, "-rc cqp -qp_i 25 -qp_p 25"],
  ])("hardware encoder %s at quality %d gets %s", (encoder, crf, quality) => {
    const list = middle(args({ encoders: { h264: encoder, hevc: encoder }, video: { crf } }));
    expect(list).toEqual([
      ...words(`-c:v ${encoder} ${quality} -vf ${EVEN} -pix_fmt yuv420p`),
      ...words("-c:a aac -b:a 192k -movflags +faststart"),
    ]);
  });

  it("picks the codec key from the choice or the container", () => {
    const video = plan().video;
    expect(videoCodecKey(video, "webm")).toBe("vp9");
    expect(videoCodecKey(video, "flv")).toBe("h264");
    expect(videoCodecKey(video, "unknown")).toBe("h264");
    expect(videoCodecKey({ ...video, codec: "av1" }, "webm")).toBe("av1");
  });
});

describe("quality scales at the preset and strength levels", () => {
  const qualityOf = (to: string, codec: VideoSettings["codec"], crf: number, flag: string) => {
    const list = args({ to, video: { codec, crf } });
    return list[list.indexOf(flag) + 1];
  };

  it.each([
    [19, "26", "76", "2"],
    [23, "31", "60", "4"],
    [25, "34", "52", "5"],
    [28, "38", "40", "7"],
    [32, "43", "24", "9"],
  ])("q %d gives VP9/AV1 crf %s, VideoToolbox %s, generic %s", (q, wide, toolbox, generic) => {
    expect(qualityOf("webm", "vp9", q, "-crf")).toBe(wide);
    expect(qualityOf("mkv", "av1", q, "-crf")).toBe(wide);
    const encoders = { h264: "h264_videotoolbox", hevc: null };
    const onToolbox = args({ encoders, video: { crf: q } });
    expect(onToolbox[onToolbox.indexOf("-q:v") + 1]).toBe(toolbox);
    expect(qualityOf("avi", "auto", q, "-q:v")).toBe(generic);
  });

  it.each([
    [0, "2"],
    [80, "31"],
    [12.5, "2"],
    [22, "4"],
  ])("generic q %d stays within 2..31 (%s)", (q, generic) => {
    expect(qualityOf("mpg", "auto", q, "-q:v")).toBe(generic);
  });

  it.each([
    [14, "10"],
    [19, "8"],
    [23, "7"],
    [25, "6"],
    [28, "5"],
    [32, "4"],
    [36, "3"],
    [50, "0"],
  ])("Theora at q %d gets its own -q:v %s (10 is best)", (q, theora) => {
    expect(qualityOf("ogv", "auto", q, "-q:v")).toBe(theora);
  });

  it.each([
    [20, "3"],
    [21, "2"],
  ])("ProRes at q %d uses profile %s", (q, profile) => {
    expect(qualityOf("mov", "prores", q, "-profile:v")).toBe(profile);
  });

  it.each([
    [92, "4", "9", "0.8"],
    [85, "6", "13", "1.5"],
    [82, "7", "14", "1.8"],
    [75, "9", "18", "2.5"],
    [72, "10", "19", "2.8"],
    [60, "14", "25", "4.0"],
    [100, "2", "5", "0.0"],
    [30, "22", "40", "7.0"],
  ])("image quality %d gives jpg %s, avif %s, jxl %s", (quality, jpg, avif, jxl) => {
    const valueOf = (to: string, flag: string) => {
      const list = args({ from: "png", to, image: { quality } });
      return list[list.indexOf(flag) + 1];
    };
    expect(valueOf("jpg", "-q:v")).toBe(jpg);
    expect(valueOf("avif", "-crf")).toBe(avif);
    expect(valueOf("jxl", "-distance")).toBe(jxl);
  });
});

describe("still images and animations", () => {
  const FIT_1920 = "scale='min(iw,1920)':'min(ih,1920)':force_original_aspect_ratio=decrease";

  it.each([
    ["jpeg", 0, "-q:v 6"],
    ["webp", 1920, `-vf ${FIT_1920} -c:v libwebp -quality 85`],
    ["avif", 0, "-c:v libaom-av1 -still-picture 1 -crf 13 -cpu-used 6"],
    ["jxl", 0, "-c:v libjxl -distance 1.5"],
    ["jp2", 0, "-c:v libopenjpeg"],
    ["tif", 0, "-compression_algo deflate"],
    ["png", 0, ""],
    ["qoi", 1920, `-vf ${FIT_1920}`],
    ["ico", 1920, "-vf scale='min(iw,256)':'min(ih,256)':force_original_aspect_ratio=decrease"],
    ["ico", 0, "-vf scale='min(iw,256)':'min(ih,256)':force_original_aspect_ratio=decrease"],
  ])("%s with max side %d gets %s", (to, maxSide, expected) => {
    const list = middle(args({ from: "png", to, image: { maxSide } }));
    expect(list).toEqual([...(expected ? words(expected) : []), ...words("-frames:v 1 -update 1")]);
  });

  it.each([
    [
      "gif",
      0,
      0,
      [
        "-vf",
        "fps=12,scale=-2:'min(480,ih)':flags=lanczos,split[a][b];[a]palettegen[p];[b][p]paletteuse",
        ...words("-loop 0 -an"),
      ],
    ],
    [
      "apng",
      24,
      360,
      [
        "-vf",
        "fps=24,scale=-2:'min(360,ih)':flags=lanczos",
        ...words("-c:v apng -plays 0 -f apng -an"),
      ],
    ],
  ])("%s at fps %d and height %d", (to, fps, height, expected) => {
    const list = args({
      to,
      duration: 10,
      video: { fps, height, codec: "hevc", rate: "size", audio: "copy" },
      top: { trimStart: 1, keepMetadata: false },
    });
    expect(list).toEqual([
      ...START,
      ...words("-ss 1 -i IN"),
      ...expected,
      ...words("-map_metadata -1 OUT"),
    ]);
  });

  it("turns an image source with a sound target into a video run", () => {
    expect(middle(args({ from: "png", to: "mp3" }))[0]).toBe("-c:v");
  });
});

describe("names the engine would read as a numbered series", () => {
  const LITERAL = words("-f image2 -pattern_type none");

  it.each([
    ["/pics/x%d.png", "png", LITERAL],
    ["/pics/shot %03d.JPG", "jpg", LITERAL],
    ["/pics/100%.tiff", "tiff", LITERAL],
    ["/pics/x.png", "png", []],
    ["/pics%d/x.png", "png", []],
    ["/pics/x%d.heic", "heic", []],
    ["/clips/x%d.mp4", "mp4", []],
  ])("%s is read with %j before the input", (input, from, expected) => {
    const list = args({ input, from, to: "jpg", top: { trimStart: 2 } });
    const at = list.indexOf("-i");
    expect(list.slice(START.length, at)).toEqual(
      from === "mp4" ? ["-ss", "2", ...expected] : expected,
    );
    expect(list[at + 1]).toBe(input);
  });
});

describe("size-target bitrates", () => {
  it.each([
    [25, 120, 192, 0, 1514],
    [25, 120, 128, 5000, 1578],
    [25, 120, 192, 1200, 888],
    [10, 600, 128, 0, 100],
    [25, 0.5, 128, 0, 204672],
    [25, 120, 192, 100, 100],
  ])("videoKbpsFor(%d MB, %d s, %d, source %d) is %d", (mb, seconds, audio, source, kbps) => {
    expect(videoKbpsFor(mb, seconds, audio, source)).toBe(kbps);
  });

  it.each([
    [10, 300, 0, 273],
    [10, 300, 320, 273],
    [10, 300, 128, 115],
    [10, 60, 0, 320],
    [25, 3600, 0, 56],
    [1, 3600, 0, 32],
    [10, 300, 20, 32],
    [null, 300, 128, 160],
    [0, 300, 128, 160],
    [10, 0, 128, 160],
  ])("audioKbpsFor(%j MB, %d s, source %d) is %d", (targetMb, seconds, source, kbps) => {
    expect(audioKbpsFor({ format: "mp3", kbps: 160, targetMb }, seconds, source)).toBe(kbps);
  });
});
