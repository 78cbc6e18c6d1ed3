// The rules of the update banner: when it shows, and the download's per cent.
import type { UpdateProgress } from "../host/updater";

export const FIRST_CHECK_MS = 5_000;
export const CHECK_EVERY_MS = 21_600_000;
export const DISMISSED_KEY = "updateDismissed";

export interface Offer {
  version: string;
  downloading: boolean;
}

/** Hidden without an update, and for a dismissed version unless its download runs. */
export function bannerShows(offer: Offer | null, dismissed: string): boolean {
  if (offer === null) return false;
  return offer.downloading || offer.version !== dismissed;
}

export interface Download {
  size: number;
  received: number;
}

/** Adds one progress message; the per cent stays 0 while no size was announced. */
export function advance(download: Download, progress: UpdateProgress): Download {
  switch (progress.event) {
    case "start":
      return { size: progress.size ?? 0, received: 0 };
    case "progress":
      return { ...download, received: download.received + progress.bytes };
    case "finish":
      return download;
  }
}

export function downloadPercent({ size, received }: Download): number {
  return size === 0 ? 0 : Math.floor((received / size) * 100 + 0.5);
}

/** Notes worth a "What's new" button: not empty once surrounding blanks are removed. */
export function hasNotes(notes: string): boolean {
  return notes.trim() !== "";
}
