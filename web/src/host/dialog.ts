// Native dialogs of the shell: open files or a folder, message and confirm boxes.
import { invoke } from "./bridge";

export interface FileFilter {
  name: string;
  /** Extensions without the dot, e.g. "mp4"; matched in any letter case. */
  extensions: string[];
}

/** Asks for files; resolves with the chosen paths, none when the user cancelled. */
export function openFiles(
  options: { filters?: FileFilter[]; multiple?: boolean; title?: string } = {},
): Promise<string[]> {
  return invoke<string[]>("dialog.open", { ...options, folder: false });
}

/** Asks for a folder; resolves with its path, or null when the user cancelled. */
export async function pickFolder(title?: string): Promise<string | null> {
  const [folder] = await invoke<string[]>("dialog.open", { folder: true, title });
  return folder ?? null;
}

export type MessageKind = "info" | "warning" | "error";

/** Shows a message box with an OK button; resolves when it is closed. */
export async function showMessage(
  message: string,
  options: { title?: string; kind?: MessageKind } = {},
): Promise<void> {
  await invoke<null>("dialog.message", { message, ...options });
}

/** Asks a question with OK and Cancel; resolves true for OK. */
export function confirmBox(
  message: string,
  options: { title?: string; kind?: MessageKind } = {},
): Promise<boolean> {
  return invoke<boolean>("dialog.confirm", { message, ...options });
}
