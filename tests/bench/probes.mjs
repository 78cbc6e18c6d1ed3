// Adding files in the real window: the time until every probe of the added files has come back
// through the bridge, against a bare loop in Node that runs ffprobe with the same arguments over
// the same files one after another, as the queue does. Rounds alternate which of the two goes
// first. Target ratio 1.1 or less. A probe that fails ends the benchmark with no ratio.
// Needs a display and a session bus (scripts/bench.sh provides both).
//   node tests/bench/probes.mjs [files] [rounds]
import { spawn } from "node:child_process";
import { linkSync, mkdtempSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";
import { launch, root, until } from "../e2e/harness.mjs";
import { makeVideo } from "../e2e/media.mjs";

const count = Number(process.argv[2] ?? 1000);
const rounds = Number(process.argv[3] ?? 3);

// The probe's arguments as the front end builds them, taken from its own module.
async function probeArgs() {
  const { buildSync } = createRequire(path.join(root, "web/package.json"))("esbuild");
  const bundle = buildSync({
    entryPoints: [path.join(root, "web/src/conversion/run.ts")],
    bundle: true,
    format: "esm",
    platform: "node",
    write: false,
  });
  const source = Buffer.from(bundle.outputFiles[0].text).toString("base64");
  return (await import(`data:text/javascript;base64,${source}`)).PROBE_ARGS;
}

function bareProbe(args, file) {
  return new Promise((resolve, reject) => {
    const child = spawn("/usr/bin/ffprobe", [...args, file], { stdio: ["ignore", "pipe", "pipe"] });
    child.stdout.resume();
    child.stderr.resume();
    child.once("error", reject);
    child.once("close", (code) => (code === 0 ? resolve() : reject(new Error(`ffprobe exited with ${code} on ${file}`))));
  });
}

async function bareLoop(args, files) {
  const start = performance.now();
  for (const file of files) await bareProbe(args, file);
  return performance.now() - start;
}

// Adds the files in the page and waits for their probes; the list is emptied again afterwards.
const addInWindow = `const [files, done] = arguments;
  const queue = window.__app.queue;
  const start = performance.now();
  window.__app.addPaths(files).then(() => {
    const ms = performance.now() - start;
    const items = queue.store.get().items;
    const probed = items.filter((item) => item.probe?.duration > 0).length;
    queue.removeItems(items.map((item) => item.id));
    done({ ms, probed });
  }, (error) => done({ error: String(error) }));`;

const dir = mkdtempSync(path.join(os.tmpdir(), "reelwise-probes-"));
const app = await launch();
try {
  const args = await probeArgs();
  makeVideo(path.join(dir, "source.mp4"), 1);
  const files = Array.from({ length: count }, (_, index) => path.join(dir, `clip ${index}.mp4`));
  for (const file of files) linkSync(path.join(dir, "source.mp4"), file);
  await until(() => app.driver.executeScript("return !!document.querySelector('.empty-list')"), "the converter shows", 15_000);
  // The host lets the engine read only files the user chose: a drop grants them, as a user's would.
  // The drop lists and probes them once; the list is emptied again before the rounds.
  await app.invoke("test.drop", { paths: files });
  await until(
    () => app.driver.executeScript(
      "return window.__app.queue.store.get().items.filter((item) => item.probe).length === arguments[0]",
      count,
    ),
    "the dropped files are probed",
    600_000,
  );
  await app.driver.executeScript(
    "const queue = window.__app.queue; queue.removeItems(queue.store.get().items.map((item) => item.id));",
  );

  let bareTotal = 0;
  let windowTotal = 0;
  for (let round = 1; round <= rounds; round++) {
    const inWindow = async () => {
      const result = await app.driver.executeAsyncScript(addInWindow, files);
      if (result.error) throw new Error(`adding files failed: ${result.error}`);
      if (result.probed !== count) throw new Error(`only ${result.probed} of ${count} files were probed`);
      return result.ms;
    };
    let bare;
    let windowMs;
    if (round % 2) {
      bare = await bareLoop(args, files);
      windowMs = await inWindow();
    } else {
      windowMs = await inWindow();
      bare = await bareLoop(args, files);
    }
    console.log(`round ${round}: bare ffprobe loop ${(bare / 1000).toFixed(2)} s, adding in the window ${(windowMs / 1000).toFixed(2)} s`);
    bareTotal += bare;
    windowTotal += windowMs;
  }
  console.log(`adding ${count} files: ratio ${(windowTotal / bareTotal).toFixed(3)} (target <= 1.1)`);
} catch (error) {
  console.error(`probes: ${error.message}; no figure`);
  process.exitCode = 1;
} finally {
  await app.close();
  rmSync(dir, { recursive: true, force: true });
}
