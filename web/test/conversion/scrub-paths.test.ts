import { describe, expect, it } from "vitest";
import { scrubPaths } from "../../src/conversion/report-texts";

// Every word of these paths is a name of the user's: none may be left after scrubbing.
const paths = [
  ["plain", "/home/ana/Exports/clip.mp4"],
  ["blanks", "/home/ana/My Exports/summer clip.mp4"],
  ["quotes", "/home/ana/Bob's \"best\" cuts/take 'one'.mov"],
  ["non-Latin letters", "/home/ana/Vidéos/東京 旅行/видео 1.mkv"],
  ["brackets", "/home/ana/[Archive] (2020)/{draft} [1].mp4"],
  ["colons and commas", "/home/ana/Part: One, Two/a: b, c.mp4"],
  ["a file at the root", "/clip.mov"],
  ["a missing folder", "/nonexistent Zork folder/never made/result.webm"],
  ["a Windows drive", "C:\\Users\\Ana\\My Videos\\clip (1).wav"],
  ["a Windows share", "\\\\server\\Family Share\\ünïcode.mp4"],
];

// The ways a path sits in the texts the engine and the host write.
const messages = [
  "{p}: No such file or directory",
  "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from '{p}':",
  'Output #0, mp4, to "{p}":',
  "Error opening output file {p}.",
  "[out#0/mp4 @ 0x55d5c0] Could not open {p}: Permission denied",
  "Could not write {p}",
  "first line\n{p}: Invalid data found when processing input\nlast line",
];

function wordsOf(path: string): string[] {
  return path.split(/[\s/\\:,'"()[\]{}.]+/).filter((word) => word.length > 2);
}

describe("scrubPaths", () => {
  it.each(paths)("removes a path with %s from every kind of message", (_, path) => {
    for (const message of messages) {
      const scrubbed = scrubPaths(message.replace("{p}", path));
      expect(scrubbed).toBe(message.replace("{p}", "<path>"));
      for (const word of wordsOf(path).filter((word) => !message.includes(word))) {
        expect(scrubbed).not.toContain(word);
      }
    }
  });

  it("removes two paths on one line, and paths on several lines", () => {
    expect(scrubPaths("copy /a b/c d.mp4 to /e f/g h.mp4: failed")).toBe("copy <path>: failed");
    expect(scrubPaths("/a b/c.mp4: bad\n'/d e/f.mp4': worse")).toBe("<path>: bad\n'<path>': worse");
  });

  it.each([
    "Conversion failed!",
    "bitrate=128 kb/s speed=N/A",
    "[out#0/mp4 @ 0x55d5c0] Error while opening encoder",
    "[libx264 @ 0x1] height not divisible by 2 (720x405)",
    "frame 1/2 of 3 / 4",
    "",
  ])("leaves %j, which holds no path, as it is", (message) => {
    expect(scrubPaths(message)).toBe(message);
  });
});
