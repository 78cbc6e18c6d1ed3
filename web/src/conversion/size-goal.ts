// The size a run must keep an output under, when the settings aim at one, and the plan for
// another try that aims lower.
import { FIXED_QUALITY_CODECS, keptSeconds, videoCodecKey } from "./args";
import { WRITABLE, canonicalExt, kindOf } from "./formats";
import type { ResolvedSettings } from "./settings";

const BYTES_PER_MB = 1_048_576;

export interface GoalSource {
  from: string;
  to: string;
  duration: number;
}

/** Bytes the output may take at most, or null when no size target is in effect for it. */
export function sizeGoal({ from, to, duration }: GoalSource, plan: ResolvedSettings): number | null {
  const target = canonicalExt(to);
  const seconds = keptSeconds(duration, plan.trimStart, plan.trimEnd);
  if (kindOf(from) === "image" || seconds <= 0 || WRITABLE.image.includes(target)) return null;
  if (WRITABLE.audio.includes(target)) {
    return kindOf(from) === "audio" && plan.audio.targetMb ? plan.audio.targetMb * BYTES_PER_MB : null;
  }
  if (target === "gif" || target === "apng") return null;
  const key = videoCodecKey(plan.video, target);
  const sized = plan.video.rate === "size" && key !== "copy" && !FIXED_QUALITY_CODECS.includes(key);
  return sized ? plan.video.targetMb * BYTES_PER_MB : null;
}

/**
 * The plan for another encode after one that came out at `reached` bytes over `goal`: every size
 * target lowered in proportion to the overshoot, less a small margin.
 */
export function lowerPlan(plan: ResolvedSettings, goal: number, reached: number): ResolvedSettings {
  const factor = (goal / reached) * 0.97;
  return {
    ...plan,
    video: { ...plan.video, targetMb: plan.video.targetMb * factor },
    audio: { ...plan.audio, targetMb: plan.audio.targetMb && plan.audio.targetMb * factor },
  };
}
