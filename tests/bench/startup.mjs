// Start-up: milliseconds from process start to the page's first answered call, for the app and
// for a minimal WebKitGTK window (minimal_window), run alternately. Both print "first reply" when
// they have answered. Prints the medians and their ratio (target <= 1.3). Needs a display and a
// session bus (scripts/bench.sh provides both).
//   node startup.mjs <app binary> <minimal_window binary> [rounds]
import { spawn } from "node:child_process";
import { mkdtemp, rm } from "node:fs/promises";
import os from "node:os";
import path from "node:path";

const [appBinary, minimalBinary] = process.argv.slice(2, 4).map((p) => path.resolve(p));
const rounds = Number(process.argv[4] ?? 7);

function timeToFirstReply(binary, env) {
  return new Promise((resolve, reject) => {
    const start = performance.now();
    const child = spawn(binary, [], {
      env: { ...process.env, ...env },
      stdio: ["ignore", "pipe", "ignore"],
    });
    const timer = setTimeout(() => child.kill("SIGKILL"), 30_000);
    let output = "";
    let ms = null;
    child.stdout.on("data", (chunk) => {
      output += chunk;
      if (ms !== null || !output.includes("first reply\n")) return;
      ms = performance.now() - start;
      child.kill("SIGTERM");
    });
    child.once("exit", () => {
      clearTimeout(timer);
      if (ms === null) reject(new Error(`${path.basename(binary)} ended without answering`));
      else resolve(ms);
    });
  });
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const home = await mkdtemp(path.join(os.tmpdir(), "reelwise-startup-"));
const env = {
  XDG_DATA_HOME: path.join(home, "data"),
  XDG_CACHE_HOME: path.join(home, "cache"),
  REELWISE_REPORT_FIRST_REPLY: "1",
};
try {
  // One unmeasured start of each warms the file cache and creates the data folders.
  await timeToFirstReply(appBinary, env);
  await timeToFirstReply(minimalBinary, env);
  const app = [];
  const minimal = [];
  for (let round = 0; round < rounds; round++) {
    app.push(await timeToFirstReply(appBinary, env));
    minimal.push(await timeToFirstReply(minimalBinary, env));
  }
  const ratio = median(app) / median(minimal);
  const list = (values) => values.map((ms) => ms.toFixed(0)).join(", ");
  console.log(`Reelwise:       median ${median(app).toFixed(0)} ms (${list(app)})`);
  console.log(`minimal window: median ${median(minimal).toFixed(0)} ms (${list(minimal)})`);
  console.log(`ratio ${ratio.toFixed(2)} (target <= 1.3), ${rounds} rounds each, alternated`);
} finally {
  await rm(home, { recursive: true, force: true });
}
