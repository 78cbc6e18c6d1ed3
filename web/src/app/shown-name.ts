// A file name as the list and the details panel draw it. Linux allows line feeds, tabs and other
// control characters in names; drawn as they are they vanish or break the row. Each becomes its
// visible symbol ("a␊b"), so the name reads as one line and still tells the files apart.

// C0 control characters and DEL.
const CONTROL = /[\u0000-\u001f\u007f]/gu;

export function shownName(name: string): string {
  return name.replace(CONTROL, (control) => String.fromCodePoint(symbolOf(control.charCodeAt(0))));
}

// The control pictures block holds one symbol per C0 character, in order, and DEL's at 0x2421.
function symbolOf(code: number): number {
  return code === 0x7f ? 0x2421 : 0x2400 + code;
}
