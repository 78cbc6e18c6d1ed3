// Which desktop the page runs on, told from the web view's user agent, and how shortcuts are
// written there.
export type Platform = "macos" | "windows" | "linux";

export function platformOf(userAgent: string): Platform {
  if (userAgent.includes("Mac")) return "macos";
  if (userAgent.includes("Windows")) return "windows";
  return "linux";
}

export function shortcutPrefix(platform: Platform): string {
  return platform === "macos" ? "\u2318" : "Ctrl+";
}

/** A tooltip with its shortcut: "Add files (Ctrl+O)". Only `text` is translated. */
export function withShortcut(text: string, key: string, platform: Platform): string {
  return `${text} (${shortcutPrefix(platform)}${key})`;
}

/** The shortcut hint beside "Choose files": "⌘O" on macOS, "Ctrl+O" elsewhere. */
export function openShortcut(platform: Platform): string {
  return `${shortcutPrefix(platform)}O`;
}
