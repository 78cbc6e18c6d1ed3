// Catches a fault while any view below it draws, and shows in the window's place what happened,
// in the current language, with the fault's own text and a way to draw the window again, instead
// of leaving it white. The window's state lives outside the views, so the file list, the settings
// and a run under way outlast the fault; Try again draws them anew.
import { Component, createRef, type ComponentChildren } from "preact";
import { errorText } from "../error-text";
import { t } from "../i18n/translate";
import { Icon } from "../look/icons";

interface FaultState {
  // The fault's text while the fault screen shows; null while the views draw.
  fault: string | null;
}

export class FaultBoundary extends Component<{ children: ComponentChildren }, FaultState> {
  override state: FaultState = { fault: null };
  private readonly retryButton = createRef<HTMLButtonElement>();

  static override getDerivedStateFromError(error: unknown): FaultState {
    return { fault: errorText(error) };
  }

  // A fault of ours: its stack goes to the console as well.
  override componentDidCatch(error: unknown): void {
    console.error("a view failed to draw:", error);
  }

  // The control that had the focus went away with the views: it goes to Try again.
  override componentDidUpdate(_props: unknown, previous: FaultState): void {
    if (previous.fault === null && this.state.fault !== null) this.retryButton.current?.focus();
  }

  override render() {
    const { fault } = this.state;
    if (fault === null) return this.props.children;
    return (
      <main class="fault">
        <div class="fault-column">
          <span class="fault-icon">
            <Icon name="alert" size={24} />
          </span>
          <h1>{t("Something went wrong")}</h1>
          <p class="muted">
            {t(
              "Reelwise couldn't show this screen. Your files and settings are kept, and conversions under way go on.",
            )}
          </p>
          <p class="fault-text selectable">{fault}</p>
          <button
            ref={this.retryButton}
            type="button"
            class="btn btn-primary fault-button"
            onClick={() => this.setState({ fault: null })}
          >
            {t("Try again")}
          </button>
        </div>
      </main>
    );
  }
}
