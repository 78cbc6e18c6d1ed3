// What the main window holds, and what every group of its actions shares: the state the views
// draw, the queue, the shell and a few questions about the list.
import type { HardwareEncoders } from "../conversion/encoders";
import type { Queue } from "../conversion/queue";
import type { QueueItem } from "../conversion/queue-items";
import type { ConversionSettings, ResolvedSettings } from "../conversion/settings";
import type { Store } from "../conversion/store";
import type { LanguageCode } from "../i18n/languages";
import type { Platform } from "../platform";
import type { Prefs } from "../prefs";
import type { FeedbackType } from "../service/feedback";
import type { EngineSource } from "./engine-line";
import type { Links } from "./links";
import type { Selection } from "./selection";
import type { Shell } from "./shell";

export type EngineState = "checking" | "missing" | "ready";

/** What the feedback dialog was opened for: a type, and the scrubbed error of a failed row. */
export interface FeedbackRequest {
  type: FeedbackType;
  error?: string;
}

export interface WindowState {
  engine: EngineState;
  // Where the engine in use came from (null until known) and, for one the program installed
  // itself, its version; the line naming it is made where it is shown (engine-line.ts).
  engineSource: EngineSource | null;
  engineVersion: string | null;
  appVersion: string;
  prefs: Prefs;
  language: LanguageCode;
  settings: ConversionSettings;
  // The settings as a run would use them, resolved once per change of the settings.
  plan: ResolvedSettings;
  encoders: HardwareEncoders;
  selection: Selection;
  // The row that keyboard moves start from.
  cursor: string | null;
  dragging: boolean;
  // The feedback dialog is open while this is set, the preferences dialog while the flag is.
  feedback: FeedbackRequest | null;
  preferencesOpen: boolean;
  links: Links;
}

/** What the window's action groups share. */
export interface WindowContext {
  shell: Shell;
  state: Store<WindowState>;
  queue: Queue;
  platform: Platform;
  patch(fields: Partial<WindowState>): void;
  items(): readonly QueueItem[];
  // A conversion run is going.
  busy(): boolean;
  // How many engines may run side by side: one until the host has told how many cores there are.
  cores(): number;
  // Items added before an engine existed, probed again once it is ready.
  unprobed: Set<string>;
  // Settles once the engine has been looked for at start-up, found or not; probes of files added
  // before that wait for it.
  engineKnown: Promise<void>;
  knowEngine(): void;
}
