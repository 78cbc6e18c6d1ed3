// The argument list of one run as the queue makes it: the file's plan from the settings and the
// probe's figures, then the arguments from the plan.
import { buildArgs } from "../../src/conversion/args";
import type { HardwareEncoders } from "../../src/conversion/encoders";
import { planOutput } from "../../src/conversion/output-plan";
import type { ResolvedSettings } from "../../src/conversion/settings";
import type { SourceTracks } from "../../src/conversion/tracks";

export interface ArgsRequest {
  input: string;
  output: string;
  from: string;
  to: string;
  plan: ResolvedSettings;
  encoders: HardwareEncoders;
  duration: number;
  sourceKbps: number;
  tracks?: SourceTracks;
}

export function argsFor(request: ArgsRequest): string[] {
  const {
    input,
    output,
    from,
    to,
    plan: settings,
    encoders,
    duration,
    sourceKbps,
    tracks,
  } = request;
  const plan = planOutput({
    from,
    to,
    settings,
    encoders,
    source: { duration, kbps: sourceKbps, tracks },
  });
  return buildArgs({ input, output, plan });
}
