// The running program: its version, the build's addresses, the cores and the window title.
import { invoke } from "./bridge";
import type { AppLinks } from "./commands";

/** How many processor cores the computer has, as the host counts them. */
export function coreCount(): Promise<number> {
  return invoke("core_count");
}

export function appVersion(): Promise<string> {
  return invoke("app.version");
}

export function appLinks(): Promise<AppLinks> {
  return invoke("app.links");
}

export async function setWindowTitle(title: string): Promise<void> {
  await invoke("window.set_title", { title });
}
