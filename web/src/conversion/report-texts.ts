// The two texts that describe a conversion to the maker: the short detail text of usage events
// and the scrubbed error, the only form in which a conversion error leaves the computer.
import { fileNameOf } from "./formats";

export interface ErrorSource {
  path: string;
  name: string;
  from: string;
  error?: string;
  // The output path the failed run had reserved, when it got that far.
  output?: string;
}

// A target extension, an output summary (its `ext` and expected `fileName`), or a refusal or
// nothing, shown as "?".
export type ReportTarget = string | null | { ext: string; fileName?: string } | { reason: string };

// An optional drive letter, then a stretch that starts with a separator and holds another one,
// without white space, quotes, colons or commas.
const pathLike = /(?:[A-Za-z]:)?[/\\][^\s'":,/\\]*[/\\][^\s'":,]*/g;

// The output is named after the source, so its path and name give the file away as much as the
// source's own do. A folder with a blank in its name ("My Videos") would otherwise leave the
// output's name behind the generic path rule, which stops at the blank.
export function scrubError(item: ErrorSource, target: ReportTarget): string {
  const outputName = item.output !== undefined ? fileNameOf(item.output) : expectedName(target);
  const known: [string, string][] = [
    [item.path, "<file>"],
    [item.output ?? "", "<path>"],
    [item.name, "<file>"],
    [outputName, "<file>"],
  ];
  let message = item.error ?? "";
  for (const [text, mark] of known) if (text !== "") message = message.split(text).join(mark);
  message = message.replace(pathLike, "<path>");
  return `${item.from.toUpperCase()} to ${targetExt(target).toUpperCase()}: ${message}`;
}

function targetExt(target: ReportTarget): string {
  if (typeof target === "string") return target;
  if (target !== null && "ext" in target) return target.ext;
  return "?";
}

function expectedName(target: ReportTarget): string {
  return target !== null && typeof target === "object" && "fileName" in target
    ? (target.fileName ?? "")
    : "";
}

// For example "mp4>webm convert".
export function detailText(from: string, to: string, mode: string): string {
  return `${from}>${to} ${mode}`
    .toLowerCase()
    .replace(/[^a-z0-9 >._-]/g, "")
    .slice(0, 40);
}
