// Line throughput: a stand-in engine writes 100,000 short lines through run_ffmpeg, and the page
// counts the ffmpeg-line events it hears. Prints lines per second and whether every line arrived
// in order. Needs a display and a session bus (scripts/bench.sh provides both).
import { chmod, mkdir, writeFile } from "node:fs/promises";
import path from "node:path";
import { launch } from "../e2e/harness.mjs";

const lineCount = Number(process.argv[2] ?? 100_000);
const rounds = Number(process.argv[3] ?? 3);

const app = await launch();
try {
  // The runner takes the engine from the data folder first: put a line writer there. It is run as
  // a version check, a form the host lets through, and ignores its argument.
  const engine = path.join(app.dataDir, "ffmpeg");
  await mkdir(engine, { recursive: true });
  await writeFile(path.join(engine, "ffmpeg"), `#!/bin/sh\nexec seq ${lineCount}\n`);
  await chmod(path.join(engine, "ffmpeg"), 0o755);

  for (let round = 1; round <= rounds; round++) {
    const result = await app.driver.executeAsyncScript(
      `const [job, done] = arguments;
       let count = 0;
       let inOrder = true;
       const unlisten = window.__bridge.listen("ffmpeg-line", (event) => {
         if (event.job !== job) return;
         count++;
         if (event.line !== String(count)) inOrder = false;
       });
       const start = performance.now();
       window.__bridge.invoke("run_ffmpeg", { job, program: "ffmpeg", args: ["-version"] }).then(
         (run) => {
           const ms = performance.now() - start;
           unlisten();
           done({ count, inOrder, ms, code: run.code });
         },
         (error) => done({ error: error.message }),
       );`,
      `bench-${round}`,
    );
    if (result.error) throw new Error(result.error);
    const perSecond = Math.round(result.count / (result.ms / 1000));
    const complete = result.count === lineCount && result.inOrder && result.code === 0;
    console.log(
      `round ${round}: ${result.count} of ${lineCount} lines in ${result.ms.toFixed(0)} ms = ` +
        `${perSecond} lines/s (target >= 20000); ` +
        (complete ? "none lost, all in order" : "LINES LOST OR OUT OF ORDER"),
    );
  }
} finally {
  await app.close();
}
