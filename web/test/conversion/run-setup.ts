// What Convert hands the queue for these settings, made as the window makes it.
import { noEncoders, type HardwareEncoders } from "../../src/conversion/encoders";
import type { RunSetup } from "../../src/conversion/queue";
import { modeLabel, resolvePlan, type ConversionSettings } from "../../src/conversion/settings";

export function runSetup(
  settings: ConversionSettings,
  encoders: HardwareEncoders = noEncoders,
  parallel = 1,
): RunSetup {
  return { plan: resolvePlan(settings), mode: modeLabel(settings), encoders, parallel };
}
