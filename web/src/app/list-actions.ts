// The file list: adding files from the open dialog or a drop, removing and clearing them, the
// selection and the keyboard's row, and showing a file in its folder.
import { OPEN_DIALOG_EXTENSIONS } from "../conversion/formats";
import type { DragEvent } from "../host/drops";
import { mark, t } from "../i18n/translate";
import { neighbour, noSelection, pressRow, selectAll, withoutFinished } from "./selection";
import type { WindowContext } from "./window-state";

export interface ListActions {
  chooseFiles(): Promise<void>;
  addPaths(paths: readonly string[]): Promise<void>;
  removeSelected(): void;
  clearFinished(): void;
  press(id: string, toggle: boolean): void;
  selectAll(): void;
  deselect(): void;
  moveCursor(step: 1 | -1, toggle: boolean): void;
  // Home and End: to the first or the last row.
  moveCursorToEnd(end: "first" | "last", toggle: boolean): void;
  dismissNotice(): void;
  reveal(path: string): void;
  onDrag(event: DragEvent): void;
}

const DIALOG_FILTERS = [
  { name: mark("Videos, audio and images"), extensions: [...OPEN_DIALOG_EXTENSIONS] },
  { name: mark("All files"), extensions: ["*"] },
];

export function listActions(context: WindowContext): ListActions {
  const { shell, state, queue, patch, items, busy, unprobed, engineKnown } = context;
  async function addPaths(paths: readonly string[]): Promise<void> {
    const added = queue.listFiles(paths);
    await engineKnown;
    if (state.get().engine !== "ready") for (const id of added) unprobed.add(id);
    await queue.probeItems(added);
  }

  async function chooseFiles(): Promise<void> {
    const filters = DIALOG_FILTERS.map((filter) => ({ ...filter, name: t(filter.name) }));
    const paths = await shell.openFiles(filters).catch(() => []);
    if (paths.length > 0) await addPaths(paths);
  }

  function removeSelected(): void {
    if (busy()) return;
    queue.removeItems(state.get().selection);
    patch({ selection: noSelection });
  }

  function clearFinished(): void {
    if (busy()) return;
    patch({ selection: withoutFinished(state.get().selection, items()) });
    queue.clearFinished();
  }

  function press(id: string, toggle: boolean): void {
    patch({ selection: pressRow(state.get().selection, id, toggle), cursor: id });
  }

  function moveCursor(step: 1 | -1, toggle: boolean): void {
    placeCursor(neighbour(items(), state.get().cursor, step), toggle);
  }

  function moveCursorToEnd(end: "first" | "last", toggle: boolean): void {
    const all = items();
    placeCursor(all[end === "first" ? 0 : all.length - 1]?.id ?? null, toggle);
  }

  // Without Ctrl or ⌘ the selection follows the keyboard's row.
  function placeCursor(cursor: string | null, toggle: boolean): void {
    if (cursor === null) return;
    patch(toggle ? { cursor } : { cursor, selection: new Set([cursor]) });
  }

  function onDrag(event: DragEvent): void {
    switch (event.type) {
      case "enter":
      case "over":
        if (!state.get().dragging) patch({ dragging: true });
        return;
      case "leave":
        patch({ dragging: false });
        return;
      case "drop":
        patch({ dragging: false });
        void addPaths(event.paths);
    }
  }

  return {
    chooseFiles,
    addPaths,
    removeSelected,
    clearFinished,
    press,
    selectAll: () => patch({ selection: selectAll(items()) }),
    deselect: () => patch({ selection: noSelection }),
    moveCursor,
    moveCursorToEnd,
    dismissNotice: () => queue.dismissNotice(),
    reveal: (path) => void shell.reveal(path).catch(() => undefined),
    onDrag,
  };
}
