// Closing the window while a conversion runs, or ending the program by a signal (logout,
// shutdown, a terminal closed or Ctrl+C): the app ends, the engine with it, and the cut-off
// output is removed.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync } from "node:fs";
import { mkdtemp, rm } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { test } from "node:test";
import { binary, launch, until } from "./harness.mjs";
import { makeVideo } from "./media.mjs";

function pids(pattern) {
  try {
    return execFileSync("pgrep", ["-f", "--", pattern], { encoding: "utf8" }).trim().split("\n");
  } catch {
    return [];
  }
}

const closes = [
  { how: "closing the window", close: (app) => app.driver.close() },
  ...["SIGTERM", "SIGINT", "SIGHUP"].map((signal) => ({
    how: signal,
    close: (app, appPid) => process.kill(appPid, signal),
  })),
];

for (const { how, close } of closes) {
  test(`${how} mid-run ends the engine and removes the partial output`, async () => {
    const media = await mkdtemp(path.join(os.tmpdir(), "reelwise-closing-"));
    const source = makeVideo(path.join(media, "long.mkv"), 60);
    const app = await launch();
    try {
      await app.invoke("test.drop", { paths: [source] });
      const reserved = await app.invoke("unique_path", {
        dir: app.home,
        base: "cut off",
        ext: "mkv",
      });
      const output = reserved.value;
      assert.equal(output, path.join(app.home, "cut off.mkv"));
      const appPids = pids(`${binary} --automation`);
      assert.equal(appPids.length, 1);

      // Started without waiting for its result: a slow encoder makes the run outlast the test.
      await app.driver.executeScript(
        `window.__bridge.invoke("run_ffmpeg", { job: "f1", program: "ffmpeg", args: arguments[0] });`,
        [
          "-hide_banner",
          "-y",
          "-nostdin",
          "-progress",
          "pipe:1",
          "-nostats",
          "-i",
          source,
          "-c:v",
          "libx265",
          "-preset",
          "medium",
          "-crf",
          "23",
          output,
        ],
      );
      // The engine itself: a confined one runs inside bubblewrap, whose processes carry the same
      // arguments after their own.
      const engine = () => pids(`^[^ ]*ffmpeg .*${output}`);
      await until(() => existsSync(output) && engine().length === 1, "the engine writes", 10_000);

      await close(app, Number(appPids[0]));
      await until(() => pids(`${binary} --automation`).length === 0, "the app has ended", 10_000);
      assert.deepEqual(pids(output), []);
      assert.equal(existsSync(output), false);
    } finally {
      await app.close();
      await rm(media, { recursive: true, force: true });
    }
  });
}
