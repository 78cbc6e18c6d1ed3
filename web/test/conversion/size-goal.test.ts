import { describe, expect, it } from "vitest";
import { noEncoders } from "../../src/conversion/encoders";
import { planOutput, type OutputPlan, type ProbedRequest } from "../../src/conversion/output-plan";
import { DEFAULT_SETTINGS, resolvePlan } from "../../src/conversion/settings";
import { keepUnderGoal, type Retry, type Written } from "../../src/conversion/size-goal";

const MB = 1_048_576;

// A 1 MB target for a video of the given length.
function firstEncode(seconds: number, size: number): Written {
  const settings = resolvePlan({
    ...DEFAULT_SETTINGS,
    task: "compress",
    compressBy: "size",
    compressMb: 1,
  });
  const request: ProbedRequest = {
    from: "mov",
    to: "mov",
    settings,
    encoders: noEncoders,
    source: { duration: seconds, kbps: 0 },
  };
  return { output: "first.mov", size, request, plan: planOutput(request) };
}

// Tries that come out at the given sizes in turn; null stands for a try that failed.
function tries(sizes: (number | null)[]) {
  const plans: OutputPlan[] = [];
  const discarded: string[] = [];
  const retry: Retry = {
    encode: async (request, plan) => {
      plans.push(plan);
      const size = sizes.shift() ?? null;
      return size === null ? null : { output: `try${plans.length}.mov`, size, request, plan };
    },
    discard: (output) => discarded.push(output),
    stopping: () => false,
  };
  return { retry, plans, discarded };
}

const videoKbps = (plan: OutputPlan) =>
  plan.form === "video" && !plan.video.copy && plan.video.rate.by === "size"
    ? plan.video.rate.kbps
    : null;

describe("keepUnderGoal", () => {
  it("encodes again from the first plan's goal, each try aiming lower than the last", async () => {
    const first = firstEncode(10, 1.5 * MB);
    const { retry, plans, discarded } = tries([1.2 * MB, 0.9 * MB]);
    expect(await keepUnderGoal(first, retry)).toMatchObject({
      output: "try2.mov",
      size: 0.9 * MB,
      over: false,
    });
    const rates = [first.plan, ...plans].map(videoKbps);
    expect(rates[1]!).toBeLessThan(rates[0]!);
    expect(rates[2]!).toBeLessThan(rates[1]!);
    expect(discarded).toEqual(["first.mov", "try1.mov"]);
  });

  it("tries nothing when the bitrate is at its floor, where a lower target sends the same", async () => {
    const first = firstEncode(600, 2 * MB);
    expect(videoKbps(first.plan)).toBe(100);
    const { retry, plans } = tries([]);
    expect(await keepUnderGoal(first, retry)).toMatchObject({ output: "first.mov", over: true });
    expect(plans).toEqual([]);
  });

  it("keeps the file already made when a try fails", async () => {
    const first = firstEncode(10, 1.5 * MB);
    const { retry, plans, discarded } = tries([null]);
    expect(await keepUnderGoal(first, retry)).toMatchObject({ output: "first.mov", over: true });
    expect(plans).toHaveLength(1);
    expect(discarded).toEqual([]);
  });
});
