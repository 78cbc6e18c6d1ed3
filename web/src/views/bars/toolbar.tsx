// The row of controls above the file list.
import type { ToolbarState } from "../../app/run-texts";
import { withShortcut, type Platform } from "../../platform";
import { t } from "../../i18n/translate";
import { Icon } from "../../look/icons";

export interface ToolbarProps {
  controls: ToolbarState;
  busy: boolean;
  paused: boolean;
  platform: Platform;
  onAdd(): void;
  onRemove(): void;
  onClearFinished(): void;
  onFeedback(): void;
  onSettings(): void;
  onConvert(): void;
  onStop(): void;
  onPause(): void;
  onResume(): void;
}

export function Toolbar(props: ToolbarProps) {
  const { controls, busy, platform } = props;
  return (
    <div class="toolbar" role="toolbar" aria-label="Reelwise">
      <button
        type="button"
        class="btn"
        disabled={!controls.add}
        title={withShortcut(t("Add files"), "O", platform)}
        onClick={props.onAdd}
      >
        <Icon name="plus" />
        {t("Add")}
      </button>
      <button
        type="button"
        class="btn"
        disabled={!controls.remove}
        title={t("Remove the selected files from the list")}
        onClick={props.onRemove}
      >
        <Icon name="minus" />
        {t("Remove")}
      </button>
      <button
        type="button"
        class="btn"
        disabled={!controls.clearFinished}
        onClick={props.onClearFinished}
      >
        <Icon name="sweep" />
        {t("Clear finished")}
      </button>
      <div class="toolbar-gap" />
      <button
        type="button"
        id="toolbar-feedback"
        class="btn"
        title={t("Suggest a feature or report a bug")}
        onClick={props.onFeedback}
      >
        <Icon name="message" />
        {t("Feedback")}
      </button>
      <button
        type="button"
        id="toolbar-settings"
        class="btn toolbar-settings"
        aria-label={t("Settings")}
        title={withShortcut(t("Settings"), ",", platform)}
        onClick={props.onSettings}
      >
        <Icon name="gear" />
      </button>
      {busy && (
        <button
          type="button"
          class="btn btn-bordered"
          onClick={props.paused ? props.onResume : props.onPause}
        >
          <Icon name={props.paused ? "play" : "pause"} size={12} />
          {props.paused ? t("Resume") : t("Pause")}
        </button>
      )}
      {busy ? (
        <button
          type="button"
          class="btn btn-bordered"
          title={withShortcut(t("Stop"), "\u21b5", platform)}
          onClick={props.onStop}
        >
          <Icon name="stop" size={12} />
          {t("Stop")}
        </button>
      ) : (
        <button
          type="button"
          class="btn btn-primary"
          disabled={!controls.convert}
          title={controls.convertReason ?? withShortcut(t("Convert"), "\u21b5", platform)}
          onClick={props.onConvert}
        >
          <Icon name="play" size={12} />
          {controls.convertLabel}
        </button>
      )}
    </div>
  );
}
