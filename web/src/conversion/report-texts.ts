// The two texts that describe a conversion to the maker: the short detail text of usage events
// and the scrubbed error, the only form in which a conversion error leaves the computer.

export interface ErrorSource {
  path: string;
  name: string;
  from: string;
  error?: string;
}

// A target extension, an output summary (its `ext`), or a refusal or nothing, shown as "?".
export type ReportTarget = string | null | { ext: string } | { reason: string };

// An optional drive letter, then a stretch that starts with a separator and holds another one,
// without white space, quotes, colons or commas.
const pathLike = /(?:[A-Za-z]:)?[/\\][^\s'":,/\\]*[/\\][^\s'":,]*/g;

export function scrubError(item: ErrorSource, target: ReportTarget): string {
  const message = (item.error ?? "")
    .split(item.path)
    .join("<file>")
    .split(item.name)
    .join("<file>")
    .replace(pathLike, "<path>");
  return `${item.from.toUpperCase()} to ${targetExt(target).toUpperCase()}: ${message}`;
}

function targetExt(target: ReportTarget): string {
  if (typeof target === "string") return target;
  if (target !== null && "ext" in target) return target.ext;
  return "?";
}

// For example "mp4>webm convert".
export function detailText(from: string, to: string, mode: string): string {
  return `${from}>${to} ${mode}`
    .toLowerCase()
    .replace(/[^a-z0-9 >._-]/g, "")
    .slice(0, 40);
}
