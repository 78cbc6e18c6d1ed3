// Containers whose sound is uncompressed or lossless, a row each, with what follows from it:
// written, their sound takes no bitrate and an estimate counts it at a fixed rate; simple
// compression turns a sound file in one into MP3, the only way to make it much smaller.

interface LosslessContainer {
  /** kbit/s an estimate counts for the sound written in it; null for a container only read. */
  kbps: number | null;
  /** Simple compression turns a sound file in this container into MP3. */
  becomesMp3: boolean;
}

// Uncompressed sound at CD quality, and about what lossless compression leaves of it.
const UNCOMPRESSED_KBPS = 1411;
const COMPRESSED_KBPS = 850;

const LOSSLESS_CONTAINERS: Readonly<Record<string, LosslessContainer>> = {
  wav: { kbps: UNCOMPRESSED_KBPS, becomesMp3: true },
  aiff: { kbps: UNCOMPRESSED_KBPS, becomesMp3: true },
  au: { kbps: UNCOMPRESSED_KBPS, becomesMp3: true },
  w64: { kbps: UNCOMPRESSED_KBPS, becomesMp3: true },
  flac: { kbps: COMPRESSED_KBPS, becomesMp3: true },
  wv: { kbps: COMPRESSED_KBPS, becomesMp3: true },
  tta: { kbps: COMPRESSED_KBPS, becomesMp3: true },
  caf: { kbps: COMPRESSED_KBPS, becomesMp3: true },
  // A video container: compression keeps videos in their own format.
  mxf: { kbps: UNCOMPRESSED_KBPS, becomesMp3: false },
  alac: { kbps: null, becomesMp3: true },
  aifc: { kbps: null, becomesMp3: true },
  dsf: { kbps: null, becomesMp3: true },
  dff: { kbps: null, becomesMp3: true },
  ape: { kbps: null, becomesMp3: true },
};

/** Whether the program writes this container's sound uncompressed or lossless. */
export function isLossless(container: string): boolean {
  return losslessKbps(container) > 0;
}

/** The sound rate an estimate counts for a lossless container; 0 for any other. */
export function losslessKbps(container: string): number {
  return LOSSLESS_CONTAINERS[container]?.kbps ?? 0;
}

/** Whether simple compression turns a sound file of this (canonical) extension into MP3. */
export function becomesMp3(ext: string): boolean {
  return LOSSLESS_CONTAINERS[ext]?.becomesMp3 ?? false;
}
