// Files dropped on the window from other programs, with their real paths.
import { listen } from "./bridge";

export interface DragPosition {
  x: number;
  y: number;
}

export type DragEvent =
  | { type: "enter"; paths: string[]; position: DragPosition }
  | { type: "over"; position: DragPosition }
  | { type: "drop"; paths: string[]; position: DragPosition }
  | { type: "leave" };

/** Calls `handler` for every drag of files over the window; returns the unsubscribe function. */
export function onFileDrag(handler: (event: DragEvent) => void): () => void {
  return listen<DragEvent>("drag", handler);
}
