import { t } from "../../i18n/translate";
import { Icon } from "../../look/icons";

/** The skip notice of the last adding, with a button that empties it. */
export function NoticeBar({ text, onClose }: { text: string; onClose(): void }) {
  return (
    <div class="notice-bar" role="status">
      <span class="muted">
        <Icon name="alert" size={13} />
      </span>
      <span class="notice-text" title={text}>
        {text}
      </span>
      <button type="button" class="btn notice-close" aria-label={t("Close")} onClick={onClose}>
        <Icon name="close" size={12} />
      </button>
    </div>
  );
}
