// The window's keyboard shortcuts, as a pure mapping from a key press to what it does.
export type KeyAction =
  "add" | "convert-or-stop" | "preferences" | "select-all" | "remove" | "deselect";

export interface KeyPress {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
}

export interface KeyContext {
  busy: boolean;
  selected: number;
}

export function keyAction(press: KeyPress, { busy, selected }: KeyContext): KeyAction | null {
  const command = press.ctrlKey || press.metaKey;
  const key = press.key.length === 1 ? press.key.toLowerCase() : press.key;
  if (command && key === "o") return "add";
  if (command && key === "Enter") return "convert-or-stop";
  if (command && key === ",") return "preferences";
  if (command && key === "a") return "select-all";
  if ((key === "Delete" || key === "Backspace") && selected > 0 && !busy) return "remove";
  if (key === "Escape") return "deselect";
  return null;
}

/** Keys typed into a field belong to the field, and a dialog open over the window takes them all. */
export function keysGoElsewhere(target: EventTarget | null, dialogOpen: boolean): boolean {
  return (
    dialogOpen || (target instanceof Element && target.closest("input, select, textarea") !== null)
  );
}
