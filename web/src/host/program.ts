// The running program: its version, the build's addresses, the cores and the window title.
import { invoke } from "./bridge";

/** The build's addresses: the service's base URL and the engine project's web site. */
export interface AppLinks {
  service: string;
  engine_project: string;
}

/** How many processor cores the computer has, as the host counts them. */
export function coreCount(): Promise<number> {
  return invoke<number>("core_count");
}

export function appVersion(): Promise<string> {
  return invoke<string>("app.version");
}

export function appLinks(): Promise<AppLinks> {
  return invoke<AppLinks>("app.links");
}

export async function setWindowTitle(title: string): Promise<void> {
  await invoke<null>("window.set_title", { title });
}
