// How long the file list's summaries take to recompute after one settings change, for 1,000
// files of mixed kinds. Target: 20 ms or less.
import { DEFAULT_SETTINGS, resolvePlan, type ConversionSettings } from "../src/conversion/settings";
import { summarize, type SummaryFile } from "../src/conversion/summary";
import type { ProbeRecord } from "../src/conversion/run";
import { median, report } from "./figures";

function probe(duration: number, kbps: number, width: number, height: number): ProbeRecord {
  return {
    duration,
    size: (kbps * 125 * duration) | 0,
    kbps,
    width,
    height,
    video: null,
    audio: null,
  };
}

const sources = [
  { name: "clip.mp4", probe: probe(95, 6700, 1920, 1080) },
  { name: "phone.mov", probe: probe(31, 10300, 1080, 1920) },
  { name: "song.flac", probe: probe(240, 1000, 0, 0) },
  { name: "talk.mp3", probe: probe(3600, 128, 600, 600) },
  { name: "photo.jpeg", probe: probe(0, 0, 4000, 3000) },
  { name: "loop.gif", probe: probe(4, 4000, 480, 270) },
  { name: "new.mkv", probe: null },
];

const files: SummaryFile[] = Array.from({ length: 1000 }, (_, index) => {
  const source = sources[index % sources.length];
  const name = `${index} ${source.name}`;
  return { name, from: name.split(".").pop()!, probe: source.probe };
});

// Alternates between two settings records, as a user flipping the preset does.
const settings: ConversionSettings[] = [
  DEFAULT_SETTINGS,
  {
    ...DEFAULT_SETTINGS,
    preset: "small",
    formats: { video: "webm", audio: "opus", image: "webp" },
  },
];
const encoders = { h264: "h264_nvenc", hevc: null };

function recompute(round: number): number {
  const started = performance.now();
  const plan = resolvePlan(settings[round % 2]);
  const summaries = files.map((file) => summarize(file, plan, encoders));
  const elapsed = performance.now() - started;
  if (summaries.length !== files.length) throw new Error("lost summaries");
  return elapsed;
}

for (let round = 0; round < 20; round += 1) recompute(round);
const times = Array.from({ length: 50 }, (_, round) => recompute(round));
report([
  ["files", "1000 (video, audio, image, animation, unprobed)"],
  ["median", `${median(times).toFixed(2)} ms`],
  ["slowest", `${Math.max(...times).toFixed(2)} ms`],
  ["target", "≤ 20 ms"],
]);
