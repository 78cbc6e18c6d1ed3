// Finds which hardware video encoders work on this computer by encoding a short test pattern
// with each candidate. Runs once per program start; the pair it finds lives in memory only.
import type { Platform } from "../platform";
import type { EngineHost } from "./engine-host";
import { runEngine } from "./run";

/** Detected hardware video encoders; null where none works (or detection has not finished). */
export interface HardwareEncoders {
  h264: string | null;
  hevc: string | null;
}

export const noEncoders: HardwareEncoders = Object.freeze({ h264: null, hevc: null });

const familiesByPlatform: Record<Platform, readonly string[]> = {
  macos: ["videotoolbox"],
  windows: ["nvenc", "qsv", "amf"],
  linux: ["nvenc"],
};

const familyLabels: Record<string, string> = {
  videotoolbox: "Apple VideoToolbox",
  nvenc: "NVIDIA NVENC",
  qsv: "Intel Quick Sync",
  amf: "AMD AMF",
};

// The label of a hardware encoder's family, the part after its first "_" (h264_nvenc → NVIDIA
// NVENC); null for software encoders such as libx264.
export function encoderLabel(encoder: string): string | null {
  const parts = encoder.split("_");
  if (parts.length < 2 || encoder.startsWith("lib")) return null;
  return familyLabels[parts[1]] ?? null;
}

// Nothing is written: the test encodes into the null output. Without the hardware the engine
// fails while opening the encoder, before it encodes a frame, so a test costs one process start.
export async function testEncoder(host: EngineHost, encoder: string): Promise<boolean> {
  const args = [
    "-hide_banner",
    "-v",
    "error",
    "-f",
    "lavfi",
    "-i",
    "testsrc2=duration=1:size=640x360:rate=30",
    "-c:v",
    encoder,
    "-pix_fmt",
    "yuv420p",
    "-f",
    "null",
    "-",
  ];
  try {
    const result = await runEngine(host, "ffmpeg", args);
    return result.code === 0;
  } catch {
    return false;
  }
}

// Tests one at a time, in the platform's order; a filled slot is not tested again.
export async function runDetection(host: EngineHost, platform: string): Promise<HardwareEncoders> {
  const found: HardwareEncoders = { h264: null, hevc: null };
  const families = familiesByPlatform[platform as Platform] ?? [];
  for (const family of families) {
    for (const codec of ["h264", "hevc"] as const) {
      if (found[codec] === null && (await testEncoder(host, `${codec}_${family}`)))
        found[codec] = `${codec}_${family}`;
    }
  }
  return found;
}

let detection: Promise<HardwareEncoders> | null = null;

// The first call starts the detection; every later call gets the same result.
export function detectEncoders(host: EngineHost, platform: string): Promise<HardwareEncoders> {
  detection ??= runDetection(host, platform);
  return detection;
}
