// How long the file list's summaries take to recompute after one settings change, for 1,000
// files of mixed kinds. Target: 20 ms or less.
import { DEFAULT_SETTINGS, resolvePlan, type ConversionSettings } from "../src/conversion/settings";
import { summarize, type SummaryFile } from "../src/conversion/summary";
import { median, report } from "./figures";

const sources = [
  { name: "clip.mp4", probe: { duration: 95, size: 80e6, kbps: 6700, width: 1920, height: 1080, video: "h264", audio: "aac" } },
  { name: "phone.mov", probe: { duration: 31, size: 40e6, kbps: 10300, width: 1080, height: 1920, video: "hevc", audio: "aac" } },
  { name: "song.flac", probe: { duration: 240, size: 30e6, kbps: 1000, width: 0, height: 0, video: null, audio: "flac" } },
  { name: "talk.mp3", probe: { duration: 3600, size: 60e6, kbps: 128, width: 600, height: 600, video: "mjpeg", audio: "mp3" } },
  { name: "photo.jpeg", probe: { duration: 0, size: 4e6, kbps: 0, width: 4000, height: 3000, video: "mjpeg", audio: null } },
  { name: "loop.gif", probe: { duration: 4, size: 2e6, kbps: 4000, width: 480, height: 270, video: "gif", audio: null } },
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
  { ...DEFAULT_SETTINGS, preset: "small", formats: { video: "webm", audio: "opus", image: "webp" } },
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
