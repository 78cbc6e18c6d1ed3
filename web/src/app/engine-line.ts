// The line that names the engine in use. The window keeps the facts (where the engine came from
// and its version) and the line is made when it is shown: in the current language in the About
// tab, in English in the system details, which are written for the maker.
import { mark } from "../i18n/translate";

/** An engine the program installed itself, or one found on the computer. */
export type EngineSource = "app" | "system";

export interface EngineFacts {
  // Null until an engine is known.
  engineSource: EngineSource | null;
  // The version of an engine the program installed; null when unknown or found on the computer.
  engineVersion: string | null;
}

/** "FFmpeg 7.1" (never translated), the found engine's line through `translate`, or "". */
export function engineLine(
  { engineSource, engineVersion }: EngineFacts,
  translate: (text: string) => string,
): string {
  if (engineSource === null) return "";
  if (engineSource === "app") return `FFmpeg ${engineVersion ?? "?"}`;
  return translate(mark("FFmpeg (installed on this computer)"));
}
