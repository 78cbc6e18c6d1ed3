// The conversion run: Convert, Stop, Pause and Resume.
import { pendingItems } from "../conversion/queue-items";
import { modeLabel, planFormats } from "../conversion/settings";
import type { WindowContext } from "./window-state";

export interface RunActions {
  convert(): void;
  stopRun(): void;
  pauseRun(): void;
  resumeRun(): void;
}

export function runActions({ state, queue, items, busy, cores }: WindowContext): RunActions {
  function convert(): void {
    const { engine, settings: current, plan, encoders } = state.get();
    if (busy() || engine !== "ready") return;
    if (pendingItems(items(), planFormats(plan)).length === 0) return;
    void queue.startQueue({ plan, mode: modeLabel(current), encoders, parallel: cores() });
  }

  return {
    convert,
    stopRun: () => queue.stopQueue(),
    pauseRun: () => queue.pauseQueue(),
    resumeRun: () => queue.resumeQueue(),
  };
}
