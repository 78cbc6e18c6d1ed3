// Closing the window while a conversion runs, or ending the program by a signal (logout,
// shutdown, a terminal closed or Ctrl+C): the app ends, the engine with it, and the cut-off
// output is removed.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { binary, launch, until } from "./harness.mjs";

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
    const app = await launch();
    try {
      const reserved = await app.invoke("unique_path", { dir: app.home, base: "cut off", ext: "mkv" });
      const output = reserved.value;
      assert.equal(output, path.join(app.home, "cut off.mkv"));
      const appPids = pids(`${binary} --automation`);
      assert.equal(appPids.length, 1);

      // Started without waiting for its result: the run lasts far longer than the test.
      await app.driver.executeScript(
        `window.__bridge.invoke("run_ffmpeg", { job: "f1", program: "ffmpeg", args: arguments[0] });`,
        ["-y", "-re", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25", "-t", "120",
          "-c:v", "libx264", "-preset", "ultrafast", output],
      );
      await until(() => existsSync(output) && pids(output).length === 1, "the engine writes", 10_000);

      await close(app, Number(appPids[0]));
      await until(() => pids(`${binary} --automation`).length === 0, "the app has ended", 10_000);
      assert.deepEqual(pids(output), []);
      assert.equal(existsSync(output), false);
    } finally {
      await app.close();
    }
  });
}
