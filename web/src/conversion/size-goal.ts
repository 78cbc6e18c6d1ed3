// When an output came out above its size goal: more encodes that aim lower, and which file stays.
import { planOutput, type OutputPlan, type ProbedRequest } from "./output-plan";
import type { ResolvedSettings } from "./settings";

/** An encode that wrote its output: what it was planned from, its plan, and the bytes written. */
export interface Written {
  output: string;
  size: number;
  request: ProbedRequest;
  plan: OutputPlan;
}

/** What the tries need from the run they belong to. */
export interface Retry {
  /** Encodes by the plan; what it wrote, or null when the encode was stopped or failed. */
  encode(request: ProbedRequest, plan: OutputPlan): Promise<Written | null>;
  /** Removes an output that is not kept. */
  discard(output: string): void;
  /** Whether the run is being stopped. */
  stopping(): boolean;
}

// Encodes after the first when a size target was missed.
const MORE_TRIES = 2;

/**
 * When the first encode's plan has a size goal and the output came out above it, encodes again
 * with every target lowered in proportion to the overshoot, at most twice. Each try writes a name
 * of its own, so the file already made is never lost (a stop or a failure of a try keeps it); of
 * the files made, the smallest stays. A try that would send the engine the same bitrates as the
 * last (they are at their floor) ends the tries.
 */
export async function keepUnderGoal(
  first: Written,
  retry: Retry,
): Promise<Written & { over: boolean }> {
  const { goal } = first.plan;
  if (goal === null || first.size <= goal) return { ...first, over: false };
  let best = first;
  let last = first;
  for (let tries = 0; tries < MORE_TRIES && last.size > goal && !retry.stopping(); tries += 1) {
    const request = {
      ...last.request,
      settings: lowerTargets(last.request.settings, goal, last.size),
    };
    const plan = planOutput(request);
    if (sameRates(plan, last.plan)) break;
    const written = await retry.encode(request, plan);
    if (written === null) break;
    last = written;
    const [kept, dropped] = written.size < best.size ? [written, best] : [best, written];
    retry.discard(dropped.output);
    best = kept;
  }
  return { ...best, over: best.size > goal };
}

/**
 * The settings for another encode after one that came out at `reached` bytes over `goal`: every
 * size target lowered in proportion to the overshoot, less a small margin.
 */
function lowerTargets(settings: ResolvedSettings, goal: number, reached: number): ResolvedSettings {
  const factor = (goal / reached) * 0.97;
  return {
    ...settings,
    video: { ...settings.video, targetMb: settings.video.targetMb * factor },
    audio: {
      ...settings.audio,
      targetMb: settings.audio.targetMb && settings.audio.targetMb * factor,
    },
  };
}

// Lowered targets change nothing but the bitrates a size target sets: the video's, and the sound's
// of a sound-only output. Two plans with the same ones give the same engine arguments.
function sameRates(a: OutputPlan, b: OutputPlan): boolean {
  return targetRates(a).join() === targetRates(b).join();
}

function targetRates(plan: OutputPlan): number[] {
  if (plan.form === "sound") return [plan.sound.kbps];
  if (plan.form !== "video" || plan.video.copy) return [];
  return plan.video.rate.by === "size" ? [plan.video.rate.kbps] : [];
}
