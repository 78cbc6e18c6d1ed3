// Small media files made with Debian's ffmpeg for the end-to-end suites.
import { execFileSync } from "node:child_process";
import { mkdirSync, symlinkSync, writeFileSync } from "node:fs";
import path from "node:path";

function make(output, args) {
  execFileSync("ffmpeg", ["-hide_banner", "-v", "error", "-y", ...args, output]);
  return output;
}

/** A test-pattern video with a tone, `seconds` long. */
export function makeVideo(output, seconds = 2, size = "320x240") {
  return make(output, [
    "-f",
    "lavfi",
    "-i",
    `testsrc2=duration=${seconds}:size=${size}:rate=25`,
    "-f",
    "lavfi",
    "-i",
    `sine=frequency=440:duration=${seconds}`,
    "-c:v",
    "mpeg4",
    "-q:v",
    "5",
    "-c:a",
    "aac",
    "-shortest",
  ]);
}

export function makeAudio(output, seconds = 2) {
  return make(output, ["-f", "lavfi", "-i", `sine=frequency=330:duration=${seconds}`]);
}

export function makeImage(output) {
  return make(output, ["-f", "lavfi", "-i", "testsrc2=size=640x480", "-frames:v", "1"]);
}

/** A file named like a video that holds no media: the engine fails on it. */
export function makeBroken(output) {
  writeFileSync(output, Buffer.alloc(4096, 7));
  return output;
}

/** A folder for PATH in which the WebDriver is found and the engine is not. */
export function makeEngineFreePath(folder) {
  mkdirSync(folder);
  symlinkSync("/usr/bin/WebKitWebDriver", path.join(folder, "WebKitWebDriver"));
  return folder;
}
