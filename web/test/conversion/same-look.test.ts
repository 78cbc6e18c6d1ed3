import { describe, expect, it } from "vitest";
import { noEncoders } from "../../src/conversion/encoders";
import { findSameLook, ssimOf, type LookSearch } from "../../src/conversion/same-look";
import { DEFAULT_SETTINGS, resolvePlan } from "../../src/conversion/settings";
import { summarize, type OutputSummary } from "../../src/conversion/summary";
import { ScriptedHost } from "./scripted-host";

const LOOK = resolvePlan({ ...DEFAULT_SETTINGS, task: "compress", compressBy: "look" });

// An engine whose samples at quality q score scoreAt(q) and weigh bytesAt(q). Each sample is
// compared right after it is encoded, so a comparison scores the last quality encoded.
function search(
  scoreAt: (crf: number) => number,
  bytesAt: (crf: number) => number,
  sourceKbps = 4000,
) {
  let lastCrf = 0;
  const host = new ScriptedHost((call) => {
    if (call.args.includes("-lavfi")) {
      return {
        result: {
          stderr_tail: `[Parsed_ssim_1] SSIM Y:0.99 U:0.99 V:0.99 All:${scoreAt(lastCrf)} (20.0)`,
        },
      };
    }
    lastCrf = Number(call.args[call.args.indexOf("-crf") + 1]);
    return { result: { stdout: `total_size=${bytesAt(lastCrf)}\nprogress=end\n` } };
  });
  const request: LookSearch["request"] = {
    from: "mp4",
    to: "mp4",
    settings: LOOK,
    encoders: noEncoders,
    source: { duration: 60, kbps: sourceKbps },
  };
  const input = "/media/clip.mp4";
  return {
    host,
    run: () => findSameLook({ host, job: "f1", input, request, proceed: async () => true }),
  };
}

describe("the same-look search", () => {
  it("finds the highest quality number whose worst sample keeps the look, and discards every sample", async () => {
    const { host, run } = search(
      (crf) => (crf <= 29 ? 0.99 : 0.97),
      () => 1000,
    );
    expect(await run()).toEqual({ found: true, crf: 28, score: 0.99 });
    const samples = host.runs
      .filter((call) => !call.args.includes("-lavfi"))
      .map((call) => call.args.at(-1));
    expect(host.discarded.sort()).toEqual(samples.sort());
    // Three samples a tried quality, each encoded and compared: a binary search, not every value.
    expect(host.runs.length).toBeLessThanOrEqual(4 * 3 * 2);
  });

  it("measures the worst sample first and gives up on a quality number at the first sample below the mark", async () => {
    // The sample at 50 s is the busy one: it keeps the look only up to quality 21.
    let lastCrf = 0;
    let lastStart = 0;
    const encodes: string[] = [];
    const host = new ScriptedHost((call) => {
      const start = Number(call.args[call.args.indexOf("-ss") + 1]);
      if (call.args.includes("-lavfi")) {
        const score = lastStart === 50 && lastCrf > 21 ? 0.95 : 0.99;
        return { result: { stderr_tail: `SSIM Y:0.99 U:0.99 V:0.99 All:${score} (20.0)` } };
      }
      lastCrf = Number(call.args[call.args.indexOf("-crf") + 1]);
      lastStart = start;
      encodes.push(`${lastCrf}@${start}`);
      return { result: { stdout: "total_size=1000\nprogress=end\n" } };
    });
    const request: LookSearch["request"] = {
      from: "mp4",
      to: "mp4",
      settings: LOOK,
      encoders: noEncoders,
      source: { duration: 60, kbps: 4000 },
    };
    const input = "/media/clip.mp4";
    expect(
      await findSameLook({ host, job: "f1", input, request, proceed: async () => true }),
    ).toEqual({ found: true, crf: 20, score: 0.99 });
    expect(encodes).toEqual([
      "28@10",
      "28@30",
      "28@50",
      "20@50",
      "20@10",
      "20@30",
      "24@50",
      "22@50",
    ]);
  });

  it.each([
    ["no quality number keeps the look", () => 0.9, () => 1000, 4000],
    ["what keeps the look is no smaller than the source", () => 0.99, () => 10_000_000, 100],
  ])("falls back to the balanced quality when %s", async (_, scoreAt, bytesAt, sourceKbps) => {
    expect(await search(scoreAt, bytesAt, sourceKbps).run()).toEqual({ found: false, crf: 23 });
  });

  it("reads the engine's SSIM line", () => {
    expect(
      ssimOf(
        "frame=  50\n[Parsed_ssim_2 @ 0x1] SSIM Y:0.990 U:0.995 V:0.994 All:0.991776 (20.8)\n",
      ),
    ).toBe(0.991776);
    expect(ssimOf("Error opening input")).toBeNull();
  });

  it("gives no estimate before the samples are measured", () => {
    const probe = {
      duration: 60,
      size: 30_000_000,
      kbps: 4000,
      width: 1280,
      height: 720,
      video: "h264",
      audio: "aac",
    };
    const summary = summarize(
      { name: "clip.mp4", from: "mp4", probe },
      LOOK,
      noEncoders,
    ) as OutputSummary;
    expect(summary.estimate).toBeNull();
  });
});
