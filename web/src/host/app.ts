// The application and its window.
import { invoke } from "./bridge";

export function appVersion(): Promise<string> {
  return invoke<string>("app.version");
}

export async function setWindowTitle(title: string): Promise<void> {
  await invoke<null>("window.set_title", { title });
}
