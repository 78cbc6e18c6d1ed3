// The dialogs over the converter: feedback and preferences, and the addresses they open.
import { sendFeedback, type Feedback, type FeedbackType } from "../service/feedback";
import { serviceHostOf } from "./links";
import type { WindowContext } from "./window-state";

export interface DialogActions {
  openFeedback(type: FeedbackType, error?: string): void;
  closeFeedback(): void;
  // Resolves when the service accepted it; rejects with the message to show.
  sendFeedback(feedback: Feedback): Promise<void>;
  // The system details as they are now, with an "Error:" line when an error is given.
  systemDetails(error?: string): string;
  openPreferences(): void;
  closePreferences(): void;
  openUrl(url: string): void;
}

export function dialogActions(
  { shell, state, patch }: WindowContext,
  systemDetails: (error?: string) => string,
): DialogActions {
  return {
    openFeedback: (type, error) =>
      patch({ feedback: error === undefined ? { type } : { type, error } }),
    closeFeedback: () => patch({ feedback: null }),
    sendFeedback: (feedback) =>
      sendFeedback(shell.apiPost, feedback, serviceHostOf(state.get().links)),
    systemDetails,
    openPreferences: () => patch({ preferencesOpen: true }),
    closePreferences: () => patch({ preferencesOpen: false }),
    openUrl: (url) => void shell.openUrl(url).catch(() => undefined),
  };
}
