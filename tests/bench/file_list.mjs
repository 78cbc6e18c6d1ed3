// The file list in the real window with many items: the time until 10,000 added items have
// painted, as a ratio to painting the same rows as plain elements without Preact in the same page;
// the cost of one progress event with 10,000 items listed against 10; and the page's memory with
// 10,000 items beside the empty page's. Needs a display and a session bus (scripts/bench.sh).
import { execFileSync } from "node:child_process";
import { chmod, mkdir, writeFile } from "node:fs/promises";
import path from "node:path";
import { launch, until } from "../e2e/harness.mjs";

const COUNT = 10_000;
const EVENTS = 1000;

const app = await launch();
const page = (script, ...args) => app.driver.executeAsyncScript(script, ...args);

// Resident memory of the web processes, in MiB.
function webMemory() {
  const rss = execFileSync("ps", ["-C", "WebKitWebProcess", "-o", "rss="], { encoding: "utf8" });
  return rss.split("\n").filter(Boolean).reduce((sum, kb) => sum + Number(kb), 0) / 1024;
}

// The page's clock counts whole milliseconds, so one event reads 0, 1 or 2 ms: the mean of many
// tells fractions apart, the median shows the usual event without the rare slow one.
const median = (times) => [...times].sort((a, b) => a - b)[Math.floor(times.length / 2)];
const mean = (times) => times.reduce((sum, time) => sum + time, 0) / times.length;

const paths = (count, prefix) => Array.from({ length: count }, (_, i) => `/nowhere/${prefix} ${i}.mp4`);

// Adds the paths and resolves with the milliseconds until the list of them is in the painted page.
// The list draws the rows in view; each tells the length of the whole list.
const addAndPaint = `const [paths, done] = arguments;
  const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
  const listed = () => Number(document.querySelector('[role=option]')?.getAttribute('aria-setsize') ?? 0);
  const start = performance.now();
  window.__app.addPaths(paths);
  (async () => {
    while (listed() < paths.length) await frame();
    document.body.offsetHeight;
    await frame();
    done(performance.now() - start);
  })();`;

// The same rows as plain elements: copies of a row the app drew, each with its own name, all of
// them in a list of the same size and place.
const plainPaint = `const [paths, done] = arguments;
  const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
  const template = document.querySelector('[role=option]').cloneNode(true);
  const start = performance.now();
  const list = document.createElement('div');
  list.className = 'rows';
  for (const path of paths) {
    const row = template.cloneNode(true);
    row.removeAttribute('id');
    row.querySelector('.name-text').textContent = path.slice(path.lastIndexOf('/') + 1);
    list.appendChild(row);
  }
  const place = document.querySelector('.list-column');
  place.prepend(list);
  document.body.offsetHeight;
  frame().then(() => {
    const ms = performance.now() - start;
    list.remove();
    done(ms);
  });`;

// One item runs; each event moves its percentage through the queue's store the way the queue does
// (the list stays as it is, the map of running items' percentages is replaced), and is timed until
// the page has laid out again.
const progressCost = `const [events, done] = arguments;
  const store = window.__app.queue.store;
  const id = store.get().items[0].id;
  const setState = (state) => store.update((current) => ({
    ...current,
    items: current.items.map((item) => (item.id === id ? { ...item, state } : item)),
  }));
  const setPercent = (pct) => store.update((current) => ({ ...current, progress: new Map(current.progress).set(id, pct) }));
  const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
  (async () => {
    setState('running');
    await settle();
    const times = [];
    let updating = 0;
    for (let i = 1; i <= events; i++) {
      const start = performance.now();
      setPercent((i * 100) / events);
      updating += performance.now() - start;
      await Promise.resolve();
      await Promise.resolve();
      document.body.offsetHeight;
      times.push(performance.now() - start);
      await settle();
    }
    store.update((current) => ({ ...current, progress: new Map() }));
    setState('ready');
    done({ times, updating: updating / events });
  })();`;

try {
  // Probes go to a stand-in that fails at once, so 10,000 probes finish quickly.
  const engine = path.join(app.dataDir, "ffmpeg");
  await mkdir(engine, { recursive: true });
  await writeFile(path.join(engine, "ffprobe"), "#!/bin/sh\nexit 1\n");
  await chmod(path.join(engine, "ffprobe"), 0o755);
  await until(() => app.driver.executeScript("return !!document.querySelector('.empty-list')"), "the converter shows", 15_000);
  const emptyMemory = webMemory();

  await page(addAndPaint, paths(1, "warm-up"));
  const plain = await page(plainPaint, paths(COUNT, "plain"));
  await app.driver.executeScript("window.__app.selectAll(); window.__app.removeSelected()");
  const added = await page(addAndPaint, paths(COUNT, "clip"));
  console.log(
    `adding ${COUNT} items: painted in ${added.toFixed(0)} ms; plain elements ${plain.toFixed(0)} ms; ` +
      `ratio ${(added / plain).toFixed(2)} (target <= 2)`,
  );

  await until(
    () => app.driver.executeScript("return window.__app.queue.store.get().items.every((item) => item.probe)"),
    "every item is probed",
    600_000,
  );
  const fullMemory = webMemory();
  const { times: many, updating: manyUpdating } = await page(progressCost, EVENTS);
  await app.driver.executeScript("window.__app.selectAll(); window.__app.removeSelected()");
  await page(addAndPaint, paths(10, "few"));
  await until(
    () => app.driver.executeScript("return window.__app.queue.store.get().items.every((item) => item.probe)"),
    "the ten items are probed",
  );
  const { times: few, updating: fewUpdating } = await page(progressCost, EVENTS);
  for (const [name, pick] of [["median", median], ["mean", mean]])
    console.log(
      `one progress event (${name} of ${EVENTS}): ${pick(many).toFixed(3)} ms with ${COUNT} items, ` +
        `${pick(few).toFixed(3)} ms with 10; ratio ${(pick(many) / pick(few)).toFixed(2)} (target <= 1.5)`,
    );
  // The store's part: the queue's change of the percentages and the listeners that find the changed item.
  console.log(
    `of which the store update (mean): ${manyUpdating.toFixed(3)} ms with ${COUNT} items, ${fewUpdating.toFixed(3)} ms with 10; ` +
      `the rest, drawing and layout: ${(mean(many) - manyUpdating).toFixed(3)} ms and ${(mean(few) - fewUpdating).toFixed(3)} ms`,
  );
  console.log(`slowest progress event: ${Math.max(...many).toFixed(0)} ms with ${COUNT} items, ${Math.max(...few).toFixed(0)} ms with 10`);
  console.log(
    `web process memory: ${emptyMemory.toFixed(0)} MiB empty, ${fullMemory.toFixed(0)} MiB with ${COUNT} items`,
  );
} finally {
  await app.close();
}
