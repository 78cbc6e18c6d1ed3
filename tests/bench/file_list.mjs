// The file list in the real window with many items: the time until 10,000 added items have
// painted, as a ratio to painting the same rows as plain elements without Preact in the same page;
// the cost of one progress event with 10,000 items listed against 10; and the page's memory with
// 10,000 items beside the empty page's. Needs a display and a session bus (scripts/bench.sh).
import { readdirSync, readFileSync } from "node:fs";
import { chmod, mkdir, writeFile } from "node:fs/promises";
import path from "node:path";
import { launch, until } from "../e2e/harness.mjs";

const COUNT = 10_000;
// Progress events timed: BLOCKS blocks of BLOCK events each.
const BLOCKS = 40;
const BLOCK = 400;

const app = await launch();
const page = (script, ...args) => app.driver.executeAsyncScript(script, ...args);

// Resident memory of this app's web processes, in MiB: those that run with the app's data folder
// (other WebKit programs on the machine are left out).
function webMemory() {
  const own = `XDG_DATA_HOME=${path.join(app.home, "data")}\0`;
  let kb = 0;
  for (const pid of readdirSync("/proc").filter((name) => /^\d+$/.test(name))) {
    const read = (file) => {
      try {
        return readFileSync(`/proc/${pid}/${file}`, "utf8");
      } catch {
        return "";
      }
    };
    if (read("comm").trim() !== "WebKitWebProces" || !read("environ").includes(own)) continue;
    kb += Number(/^VmRSS:\s+(\d+)/m.exec(read("status"))?.[1] ?? 0);
  }
  return kb / 1024;
}

// The median shows the usual block without the rare slow one; the mean takes every block in.
const median = (times) => [...times].sort((a, b) => a - b)[Math.floor(times.length / 2)];
const mean = (times) => times.reduce((sum, time) => sum + time, 0) / times.length;

const paths = (count, prefix) =>
  Array.from({ length: count }, (_, i) => `/nowhere/${prefix} ${i}.mp4`);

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
// (the list stays as it is, the map of running items' percentages is replaced) and is followed
// until the page has laid out again. The page's clock counts whole milliseconds and one event
// takes a small part of one, so events are timed in blocks of BLOCK back to back, long enough
// (tens of milliseconds) that the clock's steps do not decide the figure: each block gives the mean
// cost of its events, and the median of the blocks is the figure, steady against the odd block
// that the busy machine slowed down.
const progressCost = `const [blocks, perBlock, done] = arguments;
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
    let event = 0;
    for (let block = 0; block < blocks; block++) {
      const start = performance.now();
      for (let i = 0; i < perBlock; i++) {
        event += 1;
        const before = performance.now();
        setPercent((event * 100) / (blocks * perBlock));
        updating += performance.now() - before;
        await Promise.resolve();
        await Promise.resolve();
        document.body.offsetHeight;
      }
      times.push((performance.now() - start) / perBlock);
      await settle();
    }
    store.update((current) => ({ ...current, progress: new Map() }));
    setState('ready');
    done({ times, updating: updating / event });
  })();`;

try {
  // Probes go to a stand-in that fails at once, so 10,000 probes finish quickly.
  const engine = path.join(app.dataDir, "ffmpeg");
  await mkdir(engine, { recursive: true });
  await writeFile(path.join(engine, "ffprobe"), "#!/bin/sh\nexit 1\n");
  await chmod(path.join(engine, "ffprobe"), 0o755);
  await until(
    () => app.driver.executeScript("return !!document.querySelector('.empty-list')"),
    "the converter shows",
    15_000,
  );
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
    () =>
      app.driver.executeScript(
        "return window.__app.queue.store.get().items.every((item) => item.probe)",
      ),
    "every item is probed",
    600_000,
  );
  const fullMemory = webMemory();
  const { times: many, updating: manyUpdating } = await page(progressCost, BLOCKS, BLOCK);
  await app.driver.executeScript("window.__app.selectAll(); window.__app.removeSelected()");
  await page(addAndPaint, paths(10, "few"));
  await until(
    () =>
      app.driver.executeScript(
        "return window.__app.queue.store.get().items.every((item) => item.probe)",
      ),
    "the ten items are probed",
  );
  const { times: few, updating: fewUpdating } = await page(progressCost, BLOCKS, BLOCK);
  for (const [name, pick] of [
    ["median", median],
    ["mean", mean],
  ])
    console.log(
      `one progress event (${name} of ${BLOCKS} blocks of ${BLOCK}): ${pick(many).toFixed(3)} ms with ${COUNT} items, ` +
        `${pick(few).toFixed(3)} ms with 10; ratio ${(pick(many) / pick(few)).toFixed(2)} (target <= 1.5)`,
    );
  const quartiles = (times) =>
    [0.25, 0.75].map((q) =>
      [...times].sort((a, b) => a - b)[Math.floor(times.length * q)].toFixed(3),
    );
  console.log(
    `  blocks' middle half: ${quartiles(many).join("–")} ms with ${COUNT} items, ${quartiles(few).join("–")} ms with 10`,
  );
  // The store's part: the queue's change of the percentages and the listeners that find the changed item.
  console.log(
    `of which the store update (mean): ${manyUpdating.toFixed(3)} ms with ${COUNT} items, ${fewUpdating.toFixed(3)} ms with 10; ` +
      `the rest, drawing and layout: ${(mean(many) - manyUpdating).toFixed(3)} ms and ${(mean(few) - fewUpdating).toFixed(3)} ms`,
  );
  console.log(
    `slowest block, per event: ${Math.max(...many).toFixed(2)} ms with ${COUNT} items, ${Math.max(...few).toFixed(2)} ms with 10`,
  );
  console.log(
    `web process memory: ${emptyMemory.toFixed(0)} MiB empty, ${fullMemory.toFixed(0)} MiB with ${COUNT} items`,
  );
} finally {
  await app.close();
}
