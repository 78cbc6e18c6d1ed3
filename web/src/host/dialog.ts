// Native dialogs of the shell: open files or a folder, message and confirm boxes.
import { invoke } from "./bridge";
import type { FileFilter, MessageKind } from "./commands";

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

/** Shows a message box with an OK button; resolves when it is closed. */
export async function showMessage(
  message: string,
  options: { title?: string; kind?: MessageKind } = {},
): Promise<void> {
  await invoke("dialog.message", { message, ...options });
}

/** Asks a question with OK and Cancel; resolves true for OK. */
export function confirmBox(
  message: string,
  options: { title?: string; kind?: MessageKind } = {},
): Promise<boolean> {
  return invoke("dialog.confirm", { message, ...options });
}
