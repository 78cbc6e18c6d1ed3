// How a settings control hands on a change: only the fields that changed; the window merges them
// into the settings and stores the result.
import type { ConversionSettings } from "../../conversion/settings";

export type ChangeSettings = (fields: Partial<ConversionSettings>) => void;
