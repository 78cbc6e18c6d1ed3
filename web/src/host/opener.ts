// Handing addresses and files to the desktop.
import { invoke } from "./bridge";

/** Opens an http, https, mailto or tel address in the system's default handler. */
export async function openUrl(url: string): Promise<void> {
  await invoke("opener.open_url", { url });
}

/** Shows the file selected in the file manager (or opens its folder). */
export async function revealFile(path: string): Promise<void> {
  await invoke("opener.reveal", { path });
}
