// The system details that may go with feedback and go with every automatic error report. They
// are written for the maker, so they are never translated, whatever language the window speaks.
import { engineLine, type EngineFacts } from "../app/engine-line";
import type { HardwareEncoders } from "../conversion/encoders";
import type { Platform } from "../platform";

export interface DetailsSource extends EngineFacts {
  appVersion: string;
  platform: Platform;
  userAgent: string;
  encoders: HardwareEncoders;
  // The mode label of the conversion settings: "convert", "compress" or "advanced".
  mode: string;
  language: string;
}

/** Five lines, and a sixth "Error: …" line when a scrubbed error is given. */
export function systemDetails(source: DetailsSource, error?: string): string {
  const found = [source.encoders.h264, source.encoders.hevc].filter((name) => name !== null);
  const lines = [
    `Reelwise ${source.appVersion || "?"}`,
    `System: ${source.platform}, ${insideParentheses(source.userAgent)}`,
    engineLine(source, (english) => english),
    `Hardware encoders: ${found.length > 0 ? found.join(", ") : "none"}`,
    `Mode: ${source.mode}, language: ${source.language}`,
  ];
  if (error !== undefined) lines.push(`Error: ${error}`);
  return lines.join("\n");
}

// "X11; Linux x86_64" from "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML…)".
function insideParentheses(userAgent: string): string {
  return /\(([^)]*)\)/.exec(userAgent)?.[1] ?? "";
}
