// Native dialogs of the shell: open files or a folder.
import { invoke } from "./bridge";
import type { FileFilter } from "./commands";

/** Asks for files; resolves with the chosen paths, none when the user cancelled. */
export function openFiles(
  options: { filters?: FileFilter[]; multiple?: boolean; title?: string } = {},
): Promise<string[]> {
  return invoke("dialog.open", { ...options, folder: false });
}

/** Asks for a folder; resolves with its path, or null when the user cancelled. */
export async function pickFolder(title?: string): Promise<string | null> {
  const [folder] = await invoke("dialog.open", { folder: true, title });
  return folder ?? null;
}
