import { describe, expect, it } from "vitest";
import { WRITABLE } from "../../src/conversion/formats";
import { becomesMp3, isLossless, losslessKbps } from "../../src/conversion/lossless-sound";

describe("lossless containers", () => {
  it.each([
    ["wav", true, 1411, true],
    ["aiff", true, 1411, true],
    ["flac", true, 850, true],
    ["caf", true, 850, true],
    ["mxf", true, 1411, false],
    ["ape", false, 0, true],
    ["dsf", false, 0, true],
    ["mp3", false, 0, false],
    ["m4a", false, 0, false],
    ["mkv", false, 0, false],
  ])(
    "%s: written lossless %s, counted at %i kbit/s, becomes MP3 %s",
    (ext, lossless, kbps, mp3) => {
      expect(isLossless(ext)).toBe(lossless);
      expect(losslessKbps(ext)).toBe(kbps);
      expect(becomesMp3(ext)).toBe(mp3);
    },
  );

  it("turns every lossless sound format the program writes into MP3 when compressing", () => {
    for (const ext of WRITABLE.audio.filter(isLossless)) expect(becomesMp3(ext), ext).toBe(true);
  });
});
