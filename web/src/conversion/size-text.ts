// Sizes as the file list and the details panel show them, in powers of 1024. Units and signs are
// the same in every language.
import { roundHalfUp } from "./numbers";

const KB = 1024;
const MB = 1024 * KB;
const GB = 1024 * MB;

// 512 → "1 KB", 1048576 → "1.0 MB", 10485760 → "10 MB", 1.5 × 1024³ → "1.50 GB"; empty for 0.
export function sizeText(bytes: number): string {
  if (bytes === 0) return "";
  if (bytes < MB) return `${Math.max(1, roundHalfUp(bytes / KB))} KB`;
  if (bytes < 10 * MB) return `${(bytes / MB).toFixed(1)} MB`;
  if (bytes < GB) return `${roundHalfUp(bytes / MB)} MB`;
  return `${(bytes / GB).toFixed(2)} GB`;
}

// How much bigger or smaller the output is than its source: "−50%", "+50%", "±0%"; empty when
// either size is unknown (0).
export function sizeChangeText(before: number, after: number): string {
  if (before === 0 || after === 0) return "";
  const change = roundHalfUp(((after - before) * 100) / before);
  if (change === 0) return "±0%";
  return change < 0 ? `\u2212${-change}%` : `+${change}%`;
}
