// What the shown file becomes: its output name and folder, the summary's rows, and its size,
// reached, expected or aimed at.
import { shownName } from "../../app/shown-name";
import { lookText } from "../../app/status";
import type { QueueItem } from "../../conversion/queue-items";
import { fileNameOf } from "../../conversion/formats";
import { sizeChangeText, sizeText } from "../../conversion/size-text";
import type { OutputSummary, Summary } from "../../conversion/summary";
import { t } from "../../i18n/translate";
import { Icon } from "../../look/icons";

export interface DetailsProps {
  item: QueueItem | null;
  summary: Summary | null;
  selected: number;
  onReveal(path: string): void;
}

export function DetailsPanel({ item, summary, selected, onReveal }: DetailsProps) {
  if (item === null || summary === null) return null;
  return (
    <section class="details" aria-label={t("Result")}>
      <div class="details-header">
        <span class="details-title">{t("Result")}</span>
        <span class="details-for muted" title={item.name}>
          {t("for {name}", { name: shownName(item.name) })}
        </span>
        <span class="details-note muted">{selectionNote(selected)}</span>
      </div>
      {"reason" in summary ? (
        <p class="details-refusal">
          <Icon name="alert" size={14} />
          {summary.reason}
        </p>
      ) : (
        <div class="details-body">
          <Outcome item={item} summary={summary} />
          <SizeBlock item={item} summary={summary} onReveal={onReveal} />
        </div>
      )}
    </section>
  );
}

function selectionNote(selected: number): string {
  if (selected > 1) return t("{n} files selected, showing the first", { n: selected });
  if (selected === 0) return t("Select a file to see its own result");
  return "";
}

function Outcome({ item, summary }: { item: QueueItem; summary: OutputSummary }) {
  const name = item.output ? fileNameOf(item.output) : summary.fileName;
  return (
    <div class="details-outcome">
      <p class="details-name selectable" title={item.output ?? summary.fileName}>
        {shownName(name)}
      </p>
      <p class="details-folder muted">
        {summary.folder === null
          ? t("next to the original")
          : t("in {folder}", { folder: summary.folder })}
      </p>
      <dl class="details-rows">
        {summary.rows.map((row) => (
          <div key={row.label}>
            <dt class="muted">{row.label}</dt>
            <dd title={row.value}>{row.value}</dd>
          </div>
        ))}
      </dl>
      {item.look && <p class="details-look muted">{lookText(item.look)}</p>}
      {summary.note && (
        <p class="details-left-out muted">
          <Icon name="info" size={13} />
          {summary.note}
        </p>
      )}
    </div>
  );
}

function SizeBlock({
  item,
  summary,
  onReveal,
}: {
  item: QueueItem;
  summary: OutputSummary;
  onReveal(path: string): void;
}) {
  const before = item.probe?.size ?? 0;
  const { output, outSize = 0 } = item;
  if (item.state === "done") {
    return (
      <div class="details-size">
        <p class="size-figure size-done">{sizeText(outSize)}</p>
        <p class="muted">
          {t("was {size}", { size: sizeText(before) })}, {sizeChangeText(before, outSize)}
        </p>
        {output && (
          <button
            type="button"
            class="btn btn-bordered details-show"
            onClick={() => onReveal(output)}
          >
            <Icon name="folder" size={13} />
            {t("Show file")}
          </button>
        )}
      </div>
    );
  }
  const { estimate } = summary;
  if (estimate) {
    const size = sizeText(estimate.bytes);
    return (
      <div class="details-size">
        <p class="size-figure">{estimate.target ? size : `\u2248 ${size}`}</p>
        <p class="muted">
          {estimate.target ? t("target size") : t("estimate")}
          {before > 0 && `, ${t("now {size}", { size: sizeText(before) })}`}
        </p>
        {before > 0 && <p class="muted">{sizeChangeText(before, estimate.bytes)}</p>}
      </div>
    );
  }
  return (
    <div class="details-size">
      <p class="muted">
        {t("Size depends on the content")}
        {before > 0 && ` (${t("now {size}", { size: sizeText(before) })})`}
      </p>
    </div>
  );
}
