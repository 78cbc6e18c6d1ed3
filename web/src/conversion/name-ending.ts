// The name ending appended to every output's base name. It may hold any character a file name
// may, except the ones that separate folders or that some file systems refuse; those are removed
// wherever an ending comes from, the settings field or stored settings edited by hand.

/** The most characters a name ending keeps. */
export const NAME_ENDING_LIMIT = 40;

const REFUSED = /[\\/:*?"<>|]/g;

/** The ending without backslashes, slashes, colons, *, ?, double quotes, < > and |, cut to its limit. */
export function cleanNameEnding(text: string): string {
  return text.replace(REFUSED, "").slice(0, NAME_ENDING_LIMIT);
}

// The output's base name: the file name without its last extension, then the name ending. The
// ending is cleaned here, where every name is built, so that one holding a folder separator
// cannot put an output outside its folder.
export function outputBase(name: string, suffix: string): string {
  const dot = name.lastIndexOf(".");
  return (dot < 0 ? name : name.slice(0, dot)) + cleanNameEnding(suffix);
}
