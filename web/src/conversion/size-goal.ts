// When an output came out above its size goal: the plan for another try that aims lower.
import type { ResolvedSettings } from "./settings";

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
