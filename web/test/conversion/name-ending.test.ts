import { describe, expect, it } from "vitest";
import { noEncoders } from "../../src/conversion/encoders";
import { cleanNameEnding } from "../../src/conversion/name-ending";
import { createQueue } from "../../src/conversion/queue";
import { loadSettings } from "../../src/conversion/stored-settings";
import { probeJson, ScriptedHost } from "./scripted-host";
import { runSetup } from "./run-setup";

describe("cleanNameEnding", () => {
  it.each([
    ["_small", "_small"],
    [" (v2)", " (v2)"],
    ['a/b\\c:d*e?f"g<h>i|j', "abcdefghij"],
    ["/../../escape", "....escape"],
    ["", ""],
    ["x".repeat(45), "x".repeat(40)],
  ])("keeps %j as %j", (typed, kept) => {
    expect(cleanNameEnding(typed)).toBe(kept);
  });
});

describe("a name ending edited by hand in the stored settings", () => {
  it("cannot place an output outside its folder", async () => {
    const stored = JSON.stringify({ mode: "advanced", outDir: "/out", suffix: "/../../etc/x" });
    const settings = loadSettings({ getItem: () => stored, setItem: () => undefined });
    const host = new ScriptedHost((call) =>
      call.program === "ffprobe"
        ? {
            result: {
              stdout: probeJson({ duration: 2, size: 1000, bitRate: 1e6, width: 320, height: 240 }),
            },
          }
        : { lines: ["progress=end"] },
    );
    const queue = createQueue({
      host,
      reporting: { usageEvent: () => undefined, errorReport: () => undefined },
    });
    await queue.addFiles(["/media/clip.mov"]);
    await queue.startQueue(runSetup(settings, noEncoders));
    expect(host.reserved).toEqual(["/out/clip....etcx.mp4"]);
  });
});
