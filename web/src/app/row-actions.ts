// What can be done with one row of the file list besides selecting it: show a finished file in its
// folder, report a failure. The row's menu offers these to the keyboard, and the row names them
// to assistive technology.
import type { QueueItem } from "../conversion/queue-items";
import { mark } from "../i18n/translate";

export type RowAction = "reveal" | "report";

// The untranslated labels, in the menu's order.
export const ROW_ACTION_LABELS: Readonly<Record<RowAction, string>> = {
  reveal: mark("Show in folder"),
  report: mark("Report this problem"),
};

export function rowActions(item: QueueItem): RowAction[] {
  const actions: RowAction[] = [];
  if (item.state === "done" && item.output) actions.push("reveal");
  if (item.state === "failed" && item.error) actions.push("report");
  return actions;
}
