// Where outputs are saved: next to each original, or in a folder the user picked.
import { folderNameOf } from "../../conversion/formats";
import { t } from "../../i18n/translate";
import { useId } from "preact/hooks";
import { useDisabled } from "./panel-controls";
import type { ChangeSettings } from "./change-settings";

export function OutputFolderBar(props: {
  outDir: string | null;
  onChange: ChangeSettings;
  onPick(): void;
}) {
  const { outDir } = props;
  const disabled = useDisabled();
  const caption = useId();
  return (
    <div class="folder-bar" role="group" aria-labelledby={caption}>
      <div class="folder-caption" id={caption}>
        {t("Save to")}
      </div>
      <div class="folder-row">
        {outDir === null ? (
          <span class="folder-name">{t("Next to each original")}</span>
        ) : (
          <span class="folder-name" title={outDir}>
            {folderNameOf(outDir)}
          </span>
        )}
        {outDir !== null && (
          <button
            type="button"
            class="btn folder-reset"
            disabled={disabled}
            onClick={() => props.onChange({ outDir: null })}
          >
            {t("Reset")}
          </button>
        )}
        <button
          type="button"
          class="btn btn-bordered folder-change"
          disabled={disabled}
          onClick={props.onPick}
        >
          {t("Change…")}
        </button>
      </div>
    </div>
  );
}
