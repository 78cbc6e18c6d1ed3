// Dropping files on the real window: the time until every row is probed, against a bare loop in
// Node that runs ffprobe with the same arguments over the same files one after another. The window
// probes side by side, as many at once as the host counts cores, so the target ratio is 0.6 or
// less on two cores. While the rows fill in, the page's frames are timed (the gaps between
// animation frames): the drop is answered when every row is listed, and no frame should take
// longer than 100 ms. Rounds alternate which of the two goes first. A probe that fails ends the
// benchmark with no figure.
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
    child.once("close", (code) =>
      code === 0 ? resolve() : reject(new Error(`ffprobe exited with ${code} on ${file}`)),
    );
  });
}

async function bareLoop(args, files) {
  const start = performance.now();
  for (const file of files) await bareProbe(args, file);
  return performance.now() - start;
}

// The same probes, `width` at a time: what side-by-side probing can gain on this machine at this
// moment, without the window.
async function bareSideBySide(args, files, width) {
  const start = performance.now();
  let next = 0;
  const lane = async () => {
    while (next < files.length) await bareProbe(args, files[next++]);
  };
  await Promise.all(Array.from({ length: width }, lane));
  return performance.now() - start;
}

// Drops the files on the page as the shell delivers a native drop, and waits for their probes,
// timing every frame meanwhile; the list is emptied again afterwards. Beside the frames, a message
// the page posts to itself every few milliseconds tells how long the page's own work held its
// thread at most: a long frame with a short hold was spent painting, not in the page's script.
const addInWindow = `const [files, done] = arguments;
  const queue = window.__app.queue;
  let held = 0;
  let ended = false;
  let posted = performance.now();
  const channel = new MessageChannel();
  channel.port1.onmessage = () => {
    held = Math.max(held, performance.now() - posted);
    if (!ended) setTimeout(() => {
      posted = performance.now();
      channel.port2.postMessage(null);
    }, 4);
  };
  channel.port2.postMessage(null);
  const listed = () => Number(document.querySelector('[role=option]')?.getAttribute('aria-setsize') ?? 0);
  const probed = () => {
    const { items } = queue.store.get();
    return items.length === files.length && items.every((item) => item.probe !== null);
  };
  let longest = 0;
  let filling = 0;
  let slow = 0;
  let shown = null;
  let last = performance.now();
  const start = last;
  const frame = (now) => {
    const gap = now - last;
    longest = Math.max(longest, gap);
    if (shown !== null) filling = Math.max(filling, gap);
    if (gap > 100) slow += 1;
    last = now;
    if (shown === null && listed() === files.length) shown = now - start;
    if (shown !== null && probed()) {
      const items = queue.store.get().items;
      const known = items.filter((item) => item.probe.duration > 0).length;
      queue.removeItems(items.map((item) => item.id));
      ended = true;
      done({ ms: now - start, shown, longest, filling, slow, known, held });
    } else requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
  window.__bridge.invoke("test.drop", { paths: files }).catch((error) => done({ error: String(error) }));`;

// The page's frames while it has nothing to do, for as long as given: on a busy machine frames
// are late for reasons of its own, and this shows how late in the same run.
const idleFrames = `const [ms, done] = arguments;
  let longest = 0;
  let slow = 0;
  let last = performance.now();
  const end = last + ms;
  const frame = (now) => {
    const gap = now - last;
    longest = Math.max(longest, gap);
    if (gap > 100) slow += 1;
    last = now;
    if (now < end) requestAnimationFrame(frame);
    else done({ longest, slow });
  };
  requestAnimationFrame(frame);`;

const dir = mkdtempSync(path.join(os.tmpdir(), "reelwise-probes-"));
const app = await launch();
try {
  const args = await probeArgs();
  makeVideo(path.join(dir, "source.mp4"), 1);
  const files = Array.from({ length: count }, (_, index) => path.join(dir, `clip ${index}.mp4`));
  for (const file of files) linkSync(path.join(dir, "source.mp4"), file);
  await until(
    () => app.driver.executeScript("return !!document.querySelector('.empty-list')"),
    "the converter shows",
    15_000,
  );
  // The host lets the engine read only files the user chose: a drop grants them, as a user's would.
  // The drop lists and probes them once; the list is emptied again before the rounds.
  await app.invoke("test.drop", { paths: files });
  await until(
    () =>
      app.driver.executeScript(
        "return window.__app.queue.store.get().items.filter((item) => item.probe).length === arguments[0]",
        count,
      ),
    "the dropped files are probed",
    600_000,
  );
  await app.driver.executeScript(
    "const queue = window.__app.queue; queue.removeItems(queue.store.get().items.map((item) => item.id));",
  );

  // A round of a thousand probes outlasts the harness's limit for one script.
  await app.driver.manage().setTimeouts({ script: 1_800_000 });
  const cores = await app.driver.executeAsyncScript(
    "window.__bridge.invoke('core_count').then(arguments[0])",
  );
  let bareTotal = 0;
  let sideTotal = 0;
  let windowTotal = 0;
  let longest = 0;
  let filling = 0;
  let shownLongest = 0;
  for (let round = 1; round <= rounds; round++) {
    const inWindow = async () => {
      const result = await app.driver.executeAsyncScript(addInWindow, files);
      if (result.error) throw new Error(`adding files failed: ${result.error}`);
      if (result.known !== count)
        throw new Error(`only ${result.known} of ${count} files were probed`);
      longest = Math.max(longest, result.longest);
      filling = Math.max(filling, result.filling);
      shownLongest = Math.max(shownLongest, result.shown);
      console.log(
        `  rows listed after ${result.shown.toFixed(0)} ms; longest frame ${result.longest.toFixed(0)} ms, ` +
          `${result.filling.toFixed(0)} ms once listed; ${result.slow} frames over 100 ms; ` +
          `the page's own work held its thread ${result.held.toFixed(0)} ms at most`,
      );
      return result.ms;
    };
    let bare;
    let side;
    let windowMs;
    if (round % 2) {
      bare = await bareLoop(args, files);
      windowMs = await inWindow();
      side = await bareSideBySide(args, files, cores);
    } else {
      side = await bareSideBySide(args, files, cores);
      windowMs = await inWindow();
      bare = await bareLoop(args, files);
    }
    console.log(
      `round ${round}: bare ffprobe loop ${(bare / 1000).toFixed(2)} s, bare ${cores} at a time ` +
        `${(side / 1000).toFixed(2)} s, adding in the window ${(windowMs / 1000).toFixed(2)} s`,
    );
    const idle = await app.driver.executeAsyncScript(idleFrames, Math.min(windowMs, 60_000));
    console.log(
      `  the idle page for ${(Math.min(windowMs, 60_000) / 1000).toFixed(0)} s: longest frame ${idle.longest.toFixed(0)} ms; ${idle.slow} frames over 100 ms`,
    );
    bareTotal += bare;
    sideTotal += side;
    windowTotal += windowMs;
  }
  console.log(
    `adding ${count} files with ${cores} cores: ratio ${(windowTotal / bareTotal).toFixed(3)} (target <= 0.6 on two cores)`,
  );
  console.log(
    `  for reference, bare ffprobe ${cores} at a time vs one at a time: ${(sideTotal / bareTotal).toFixed(3)}; ` +
      `the window vs bare ${cores} at a time: ${(windowTotal / sideTotal).toFixed(3)}`,
  );
  console.log(
    `dropping ${count} files: every row listed within ${shownLongest.toFixed(0)} ms; longest frame ${longest.toFixed(0)} ms, ` +
      `while rows fill in ${filling.toFixed(0)} ms (target <= 100)`,
  );
} catch (error) {
  console.error(`probes: ${error.message}; no figure`);
  process.exitCode = 1;
} finally {
  await app.close();
  rmSync(dir, { recursive: true, force: true });
}
