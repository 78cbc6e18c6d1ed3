// The last cell of a row: what the item is doing or will become.
import type { Status } from "../../app/status";
import { t } from "../../i18n/translate";
import { Icon } from "../../look/icons";

export function StatusCell({ status }: { status: Status }) {
  switch (status.kind) {
    case "running":
      return (
        <span class="status">
          <span class="status-running">{`${status.pct}%`}</span>
          {status.paused && <span class="muted">{t("Paused")}</span>}
        </span>
      );
    case "done":
      return (
        <span class="status status-done">
          <Icon name="check" size={14} />
          <span>{status.size}</span>
          <span class="muted">{status.change}</span>
          {status.overTarget && (
            <span class="status-over" title={t("above the target")}>
              {t("above the target")}
            </span>
          )}
        </span>
      );
    case "failed":
      return (
        <span class="status status-failed">
          <Icon name="alert" size={14} />
          {t("Failed")}
        </span>
      );
    case "stopped":
      return <span class="status muted">{t("Stopped")}</span>;
    case "refused":
      return (
        <span class="status muted" title={status.reason}>
          <Icon name="alert" size={13} />
          {t("Can't convert")}
        </span>
      );
    case "target":
      // Read as words ("MOV to MP4"), drawn as two names with an arrow between.
      return (
        <span class="status muted">
          <span class="visually-hidden">
            {t("{from} to {to}", { from: status.from, to: status.to })}
          </span>
          <span class="status-pair" aria-hidden="true">
            {status.from}
            <Icon name="arrow" size={12} />
            <span class="status-target">{status.to}</span>
          </span>
          {status.estimate && <span class="status-estimate">{status.estimate}</span>}
          {status.note && (
            <span class="status-note" role="img" aria-label={status.note} title={status.note}>
              <Icon name="info" size={12} />
            </span>
          )}
        </span>
      );
    case "none":
      return null;
  }
}
