// Output summaries for the list, computed once per item and kept while nothing they depend on
// changes: the item's name, extension and probe, the plan, the hardware encoders and the language.
// Progress and state changes reuse the summary already made, so a running row redraws cheaply.
import type { HardwareEncoders } from "../conversion/encoders";
import type { QueueItem } from "../conversion/queue-items";
import type { ResolvedSettings } from "../conversion/settings";
import { summarize, type Summary } from "../conversion/summary";

export interface SummaryContext {
  plan: ResolvedSettings;
  encoders: HardwareEncoders;
  language: string;
}

interface Entry {
  item: Pick<QueueItem, "name" | "from" | "probe">;
  summary: Summary;
}

export type SummaryOf = (item: QueueItem) => Summary;

export function createSummaryCache(): (context: SummaryContext) => SummaryOf {
  let last: SummaryContext | null = null;
  let cache = new Map<string, Entry>();
  return (context) => {
    if (!sameContext(last, context)) cache = new Map();
    last = context;
    const entries = cache;
    return (item) => {
      const kept = entries.get(item.id);
      if (kept && sameSource(kept.item, item)) return kept.summary;
      const summary = summarize(item, context.plan, context.encoders);
      entries.set(item.id, { item, summary });
      return summary;
    };
  };
}

function sameContext(a: SummaryContext | null, b: SummaryContext): boolean {
  return a !== null && a.plan === b.plan && a.encoders === b.encoders && a.language === b.language;
}

function sameSource(a: Entry["item"], b: Entry["item"]): boolean {
  return a.name === b.name && a.from === b.from && a.probe === b.probe;
}
