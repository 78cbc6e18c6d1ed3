import { existsSync } from "node:fs";
import { describe, expect, it, vi } from "vitest";
import { encoderLabel, runDetection, testEncoder } from "../../src/conversion/encoders";
import { ProcessHost } from "./process-host";
import { ScriptedHost } from "./scripted-host";

// A scripted engine on which exactly the named encoders work.
function hostWith(...working: string[]): ScriptedHost {
  return new ScriptedHost(({ args }) => {
    const encoder = args[args.indexOf("-c:v") + 1];
    return { result: { code: working.includes(encoder) ? 0 : 1 } };
  });
}

function testedEncoders(host: ScriptedHost): string[] {
  return host.runs.map(({ args }) => args[args.indexOf("-c:v") + 1]);
}

describe("runDetection", () => {
  it.each([
    [
      "windows",
      ["h264_nvenc", "hevc_qsv"],
      { h264: "h264_nvenc", hevc: "hevc_qsv" },
      ["h264_nvenc", "hevc_nvenc", "hevc_qsv"],
    ],
    [
      "windows",
      ["h264_amf", "hevc_amf"],
      { h264: "h264_amf", hevc: "hevc_amf" },
      ["h264_nvenc", "hevc_nvenc", "h264_qsv", "hevc_qsv", "h264_amf", "hevc_amf"],
    ],
    [
      "windows",
      [],
      { h264: null, hevc: null },
      ["h264_nvenc", "hevc_nvenc", "h264_qsv", "hevc_qsv", "h264_amf", "hevc_amf"],
    ],
    [
      "macos",
      ["hevc_videotoolbox"],
      { h264: null, hevc: "hevc_videotoolbox" },
      ["h264_videotoolbox", "hevc_videotoolbox"],
    ],
    ["linux", ["h264_qsv", "h264_vaapi"], { h264: null, hevc: null }, ["h264_nvenc", "hevc_nvenc"]],
    ["haiku", ["h264_nvenc"], { h264: null, hevc: null }, []],
  ])(
    "on %s with %j working finds %j after testing %j",
    async (platform, working, found, tested) => {
      const host = hostWith(...working);
      expect(await runDetection(host, platform)).toEqual(found);
      expect(testedEncoders(host)).toEqual(tested);
    },
  );

  it("tests one encoder at a time, each under its own job- id", async () => {
    let running = 0;
    let most = 0;
    const host = new ScriptedHost(() => {
      running += 1;
      most = Math.max(most, running);
      return { until: Promise.resolve().then(() => (running -= 1)), result: { code: 1 } };
    });
    await runDetection(host, "windows");
    expect(most).toBe(1);
    const jobs = host.runs.map((run) => run.job);
    expect(new Set(jobs).size).toBe(6);
    expect(jobs.every((job) => /^job-\d+$/.test(job))).toBe(true);
  });
});

describe("detectEncoders", () => {
  it("tests only once per program start; later callers share the pending result", async () => {
    vi.resetModules();
    const { detectEncoders } = await import("../../src/conversion/encoders");
    const host = hostWith("h264_nvenc");
    const first = detectEncoders(host, "linux");
    const second = detectEncoders(host, "linux");
    expect(second).toBe(first);
    expect(await first).toEqual({ h264: "h264_nvenc", hevc: null });
    expect(await detectEncoders(host, "windows")).toEqual({ h264: "h264_nvenc", hevc: null });
    expect(host.runs).toHaveLength(2);
  });
});

describe("testEncoder", () => {
  it("encodes the test pattern into the null output", async () => {
    const host = hostWith("h264_nvenc");
    expect(await testEncoder(host, "h264_nvenc")).toBe(true);
    expect(host.runs[0].args.join(" ")).toBe(
      "-hide_banner -v error -f lavfi -i testsrc2=duration=1:size=640x360:rate=30 -c:v h264_nvenc -pix_fmt yuv420p -f null -",
    );
    expect(host.listenerCount).toBe(0);
  });

  it("counts a host error as not working", async () => {
    const host = new ScriptedHost(() => ({ error: "could not start ffmpeg: denied" }));
    expect(await testEncoder(host, "h264_nvenc")).toBe(false);
  });

  it("works against the real engine", async () => {
    const host = new ProcessHost();
    expect(await testEncoder(host, "libx264")).toBe(true);
    expect(await testEncoder(host, "no_such_encoder")).toBe(false);
  });

  it.skipIf(existsSync("/dev/nvidia0"))(
    "finds nothing on a Linux machine without an NVIDIA card, after two short runs",
    async () => {
      const host = new ProcessHost();
      expect(await runDetection(host, "linux")).toEqual({ h264: null, hevc: null });
      expect(host.started.map((run) => run.args[run.args.indexOf("-c:v") + 1])).toEqual([
        "h264_nvenc",
        "hevc_nvenc",
      ]);
    },
  );
});

describe("encoderLabel", () => {
  it.each([
    ["h264_nvenc", "NVIDIA NVENC"],
    ["hevc_qsv", "Intel Quick Sync"],
    ["h264_amf", "AMD AMF"],
    ["hevc_videotoolbox", "Apple VideoToolbox"],
    ["libx264", null],
    ["libsvtav1", null],
    ["mpeg4", null],
  ])("%s is labelled %s", (encoder, label) => {
    expect(encoderLabel(encoder)).toBe(label);
  });
});
