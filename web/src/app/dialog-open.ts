// Whether a dialog is drawn over the window: the feedback dialog while its request is set, the
// preferences dialog while its flag is. The window under one is inert and leaves its keys to it.
export interface DialogFlags {
  feedback: object | null;
  preferencesOpen: boolean;
}

export function dialogOpen({ feedback, preferencesOpen }: DialogFlags): boolean {
  return feedback !== null || preferencesOpen;
}
