// Anonymous usage events. Nothing about them is ever shown to the user: a failure only means the
// event was not counted.
import type { Platform } from "../platform";
import type { TextStore } from "../text-store";
import type { Post } from "./feedback";

export type UsageEventName = "first_start" | "open" | "conversion_complete" | "conversion_failed";

/** The longest scrubbed error an event carries; an automatic report carries it whole. */
export const MAX_EVENT_ERROR = 500;

export const FIRST_START_KEY = "firstStartSent";

export interface EventSender {
  post: Post;
  platform: Platform;
  // The application version, asked once when the front end loads; null when that failed.
  version: Promise<string | null>;
  // Read at the moment of sending, so turning usage statistics off stops even an event on its way.
  usageStats(): boolean;
}

export function eventBody(
  name: UsageEventName,
  platform: Platform,
  version: string | null,
  detail: string | null,
  error: string | null,
): Record<string, unknown> {
  return {
    name,
    os: platform,
    version,
    detail,
    error: error === null ? null : error.slice(0, MAX_EVENT_ERROR),
  };
}

/** Resolves true when the service accepted the event; false when off, refused or unreachable. */
export async function sendUsageEvent(
  sender: EventSender,
  name: UsageEventName,
  detail: string | null = null,
  error: string | null = null,
): Promise<boolean> {
  const version = await sender.version;
  if (!sender.usageStats()) return false;
  try {
    const answer = await sender.post(
      "/api/desktop/event",
      eventBody(name, sender.platform, version, detail, error),
    );
    return answer.status < 300;
  } catch {
    return false;
  }
}

/** Sends `first_start` until the service has accepted it once; the store remembers that it did. */
export async function firstStart(sender: EventSender, store: TextStore): Promise<void> {
  if (readKey(store) !== null) return;
  if (!(await sendUsageEvent(sender, "first_start"))) return;
  try {
    store.setItem(FIRST_START_KEY, "1");
  } catch {
    // A refused store sends the event again at the next start.
  }
}

function readKey(store: TextStore): string | null {
  try {
    return store.getItem(FIRST_START_KEY);
  } catch {
    return null;
  }
}
