import { openShortcut, type Platform } from "../../platform";
import { t } from "../../i18n/translate";
import { Icon } from "../../look/icons";

/** The list area before any file is added: where to drop, and a button for the open dialog. */
export function EmptyList({
  dragging,
  platform,
  onChoose,
}: {
  dragging: boolean;
  platform: Platform;
  onChoose(): void;
}) {
  return (
    <div class={dragging ? "empty-list dragging" : "empty-list"}>
      <div class="empty-icons">
        <Icon name="video" size={28} />
        <Icon name="audio" size={28} />
        <Icon name="image" size={28} />
      </div>
      <p class="empty-title">{dragging ? t("Drop to add") : t("Drop videos, audio or images")}</p>
      <p class="muted">{t("Files stay on this computer. Nothing is uploaded.")}</p>
      <button
        type="button"
        class="btn btn-bordered"
        aria-keyshortcuts="Control+O"
        onClick={onChoose}
      >
        <Icon name="plus" />
        {t("Choose files")}
        <span class="muted" aria-hidden="true">
          {openShortcut(platform)}
        </span>
      </button>
    </div>
  );
}
