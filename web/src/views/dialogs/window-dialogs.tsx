// The dialogs over the converter. They are drawn beside the converter rather than inside it, so a
// change of language made in the preferences dialog redraws the dialog in place, with the focus
// where the user left it, while the converter under it is rebuilt.
import type { AppWindow } from "../../app/window";
import type { WindowState } from "../../app/window-state";
import { FeedbackDialog } from "./feedback-dialog";
import { PreferencesDialog } from "./preferences-dialog";

export function WindowDialogs({ win, state }: { win: AppWindow; state: WindowState }) {
  return (
    <>
      {state.feedback && (
        <FeedbackDialog
          request={state.feedback}
          appVersion={state.appVersion}
          systemDetails={win.systemDetails(state.feedback.error)}
          send={win.sendFeedback}
          onClose={win.closeFeedback}
        />
      )}
      {state.preferencesOpen && <PreferencesDialog win={win} state={state} />}
    </>
  );
}
