// The window's keyboard shortcuts, carried out with the other groups' actions.
import { dialogOpen } from "./dialog-open";
import { keyAction, keysGoElsewhere } from "./keys";
import type { DialogActions } from "./dialog-actions";
import type { ListActions } from "./list-actions";
import type { RunActions } from "./run-actions";
import type { WindowContext } from "./window-state";

export interface KeyActions {
  onKey(event: KeyboardEvent): void;
}

export function keyActions(
  { state, busy }: WindowContext,
  list: ListActions,
  run: RunActions,
  dialogs: DialogActions,
): KeyActions {
  function onKey(event: KeyboardEvent): void {
    if (keysGoElsewhere(event.target, dialogOpen(state.get()))) return;
    const action = keyAction(event, { busy: busy(), selected: state.get().selection.size });
    if (action === null) return;
    if (action !== "deselect") event.preventDefault();
    switch (action) {
      case "add":
        void list.chooseFiles();
        return;
      case "convert-or-stop":
        if (busy()) run.stopRun();
        else run.convert();
        return;
      case "preferences":
        dialogs.openPreferences();
        return;
      case "select-all":
        list.selectAll();
        return;
      case "remove":
        list.removeSelected();
        return;
      case "deselect":
        list.deselect();
    }
  }

  return { onKey };
}
