// The two texts that describe a conversion to the maker: the short detail text of usage events
// and the scrubbed error, the only form in which a conversion error leaves the computer. The
// scrubbed error is made once, when the item fails, and both the automatic report and the row's
// "Report this problem" carry that same text.
import { fileNameOf } from "./formats";

export interface ErrorSource {
  path: string;
  name: string;
  from: string;
  error?: string;
  // The output path the failed run had reserved, when it got that far.
  output?: string;
}

// A target extension, an output summary, or a refusal or nothing, shown as "?".
export type ReportTarget = string | null | { ext: string } | { reason: string };

export function scrubError(item: ErrorSource, target: ReportTarget): string {
  const known: [string, string][] = [
    [item.path, "<file>"],
    [item.output ?? "", "<path>"],
    [item.name, "<file>"],
    [item.output !== undefined ? fileNameOf(item.output) : "", "<file>"],
  ];
  let message = item.error ?? "";
  for (const [text, mark] of known) if (text !== "") message = message.split(text).join(mark);
  return `${item.from.toUpperCase()} to ${targetExt(target).toUpperCase()}: ${scrubPaths(message)}`;
}

// A path begins at a separator (after an optional drive letter and its colon) that does not
// continue a word or a number, so "kb/s", "N/A" and "out#0/mp4" stay, and that is followed by
// something other than a blank or another separator.
const pathStart = /(?<![\p{L}\p{M}\p{N}_.#@-])(?:[A-Za-z]:)?[/\\]+(?=[^\s/\\])/gu;

// Where a path may end: a colon before a blank or the end of the line, the way the engine puts a
// reason after a path, a closing quote, or a full stop that ends the line.
const pathClose = /['"]?:(?=\s|$)|['"](?=[\s,;.)\]]|$)|\.$/u;

// A dot before a letter or digit, as before a file's extension.
const extensionDot = /\.[\p{L}\p{N}]/gu;

// Every path becomes "<path>", whatever its folder and file names hold: blanks, quotes, brackets,
// colons, letters of any script. A path runs to the last separator of its line, so nothing in its
// folders can end it early, and on through the last dot before a letter or digit, so nothing in
// its file name can either; then to the first place where it may end, or the end of the line.
// Reading too much is safe; leaving a name behind is not.
export function scrubPaths(message: string): string {
  const starts = new RegExp(pathStart);
  const pieces: string[] = [];
  let done = 0;
  for (let found = starts.exec(message); found !== null; found = starts.exec(message)) {
    const end = found.index + pathLength(message.slice(found.index).split(/[\r\n]/, 1)[0]);
    pieces.push(message.slice(done, found.index), "<path>");
    done = starts.lastIndex = end;
  }
  return pieces.join("") + message.slice(done);
}

// The length of the path that begins `line`.
function pathLength(line: string): number {
  const lastPart = Math.max(line.lastIndexOf("/"), line.lastIndexOf("\\")) + 1;
  const named = lastPart + ([...line.slice(lastPart).matchAll(extensionDot)].at(-1)?.index ?? 0);
  const close = pathClose.exec(line.slice(named));
  return close === null ? line.length : named + close.index;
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
