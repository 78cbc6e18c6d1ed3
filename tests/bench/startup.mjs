// Start-up: milliseconds from process start to the page's first answered call and to the first
// frame of the page on screen (the converter, for the app), for the app and for a minimal
// WebKitGTK window (minimal_window), run alternately. Both print "first reply" and "painted" as
// they get there. Then the memory of each once idle: the proportional set size (PSS) of the
// process and every process it started (the web and network processes), read once the engine
// processes the app starts after its first frame (the hardware encoder tests) have ended and the
// window has been left alone a while. Prints the medians and their ratios (targets: first reply
// <= 1.3, painted <= 1.1, PSS <= 1.2), and the PSS of each kind of process. Needs a display and
// a session bus (scripts/bench.sh provides both). Also prints the processor time each kind of
// process had used when the first frame was reported, which shows where the time went on a machine
// whose other work makes the clock times vary. Where bubblewrap can confine a process, as the app
// confines its web process, the minimal window also runs confined the same way, and its figures
// and the ratios to them are printed for reference: they show how much of the gap the confinement
// is, which the app keeps on purpose.
//   node startup.mjs <app binary> <minimal_window binary> [rounds]
import { spawn, spawnSync } from "node:child_process";
import { mkdtemp, readdir, readFile, rm } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { setTimeout as sleep } from "node:timers/promises";

const [appBinary, minimalBinary] = process.argv.slice(2, 4).map((p) => path.resolve(p));
const rounds = Number(process.argv[4] ?? 15);
// How long a window is left alone after its first frame, and after its last engine process ended,
// before its memory is read.
const SETTLE_MS = 3000;

// The process and all its descendants.
async function tree(root) {
  const parents = new Map();
  for (const pid of (await readdir("/proc")).filter((name) => /^\d+$/.test(name))) {
    const stat = await readFile(`/proc/${pid}/stat`, "utf8").catch(() => null);
    if (stat) parents.set(Number(pid), Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]));
  }
  const found = [root];
  for (let i = 0; i < found.length; i++)
    for (const [pid, parent] of parents) if (parent === found[i]) found.push(pid);
  return found;
}

const nameOf = async (pid) => (await readFile(`/proc/${pid}/comm`, "utf8").catch(() => "")).trim();

// A measure of the process and its descendants: the whole, and by process name (the root is
// "host").
async function byProcess(root, measure) {
  let total = 0;
  const byName = {};
  for (const pid of await tree(root)) {
    const amount = await measure(pid);
    const name = pid === root ? "host" : await nameOf(pid);
    byName[name] = (byName[name] ?? 0) + amount;
    total += amount;
  }
  return { total, byName };
}

// A process's proportional set size, in kB.
async function pssKb(pid) {
  const rollup = await readFile(`/proc/${pid}/smaps_rollup`, "utf8").catch(() => "");
  return Number(/^Pss:\s+(\d+)/m.exec(rollup)?.[1] ?? 0);
}

// A process's processor time so far, in ms: the sum of the run times the scheduler keeps for each
// of its threads.
async function cpuMs(pid) {
  let ns = 0;
  for (const thread of await readdir(`/proc/${pid}/task`).catch(() => [])) {
    const line = await readFile(`/proc/${pid}/task/${thread}/schedstat`, "utf8").catch(() => "0");
    ns += Number(line.split(" ")[0]);
  }
  return ns / 1e6;
}

// Resolves once no engine process has run below `root` for SETTLE_MS.
async function settled(root) {
  let quietSince = performance.now();
  while (performance.now() - quietSince < SETTLE_MS) {
    const names = await Promise.all((await tree(root)).map(nameOf));
    if (names.some((name) => name === "ffmpeg" || name === "ffprobe"))
      quietSince = performance.now();
    await sleep(100);
  }
}

// Whether bubblewrap can confine a process here, as the app finds out before confining its web
// process: the program is installed and a process may make a user namespace.
const canConfine = () =>
  spawnSync("/usr/bin/bwrap", ["--unshare-user", "--ro-bind", "/", "/", "true"]).status === 0;

function start(binary, env, args = []) {
  return new Promise((resolve, reject) => {
    const begin = performance.now();
    const child = spawn(binary, args, {
      env: { ...process.env, ...env },
      stdio: ["ignore", "pipe", "ignore"],
    });
    const timer = setTimeout(() => child.kill("SIGKILL"), 60_000);
    let output = "";
    const times = {};
    child.stdout.on("data", async (chunk) => {
      output += chunk;
      for (const line of ["first reply", "painted"])
        if (times[line] === undefined && output.includes(`${line}\n`))
          times[line] = performance.now() - begin;
      if (times.painted === undefined || times.measuring) return;
      times.measuring = true;
      times.cpu = await byProcess(child.pid, cpuMs);
      await settled(child.pid);
      times.memory = await byProcess(child.pid, pssKb);
      child.kill("SIGTERM");
    });
    child.once("exit", () => {
      clearTimeout(timer);
      if (!times.memory?.total)
        reject(new Error(`${path.basename(binary)} ended before it had painted and settled`));
      else
        resolve({
          reply: times["first reply"],
          painted: times.painted,
          pss: times.memory.total,
          memory: times.memory,
          cpu: times.cpu,
        });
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
  await start(appBinary, env);
  await start(minimalBinary, env);
  const confining = canConfine();
  const app = [];
  const minimal = [];
  const confined = [];
  for (let round = 0; round < rounds; round++) {
    app.push(await start(appBinary, env));
    minimal.push(await start(minimalBinary, env));
    if (confining) confined.push(await start(minimalBinary, env, ["--confined"]));
  }
  const list = (runs, key) => runs.map((run) => run[key].toFixed(0)).join(", ");
  const figures = [
    ["first reply", "reply", "ms", 1.3],
    ["painted", "painted", "ms", 1.1],
    ["idle PSS", "pss", "kB", 1.2],
  ];
  for (const [name, key, unit, target] of figures) {
    const [ours, yardstick] = [
      median(app.map((run) => run[key])),
      median(minimal.map((run) => run[key])),
    ];
    console.log(`${name}: Reelwise median ${ours.toFixed(0)} ${unit} (${list(app, key)})`);
    console.log(
      `${name}: minimal window median ${yardstick.toFixed(0)} ${unit} (${list(minimal, key)})`,
    );
    console.log(`${name}: ratio ${(ours / yardstick).toFixed(2)} (target <= ${target})`);
    if (!confining) continue;
    const alike = median(confined.map((run) => run[key]));
    console.log(
      `${name}: minimal window, web process confined, median ${alike.toFixed(0)} ${unit} ` +
        `(${list(confined, key)}); ratio to it ${(ours / alike).toFixed(2)}, for reference`,
    );
  }
  // The median of each process name's share of a measure.
  const byName = (runs, key) => {
    const names = [...new Set(runs.flatMap((run) => Object.keys(run[key].byName)))].sort();
    const ofName = (name) => median(runs.map((run) => run[key].byName[name] ?? 0));
    return names.map((name) => `${name} ${ofName(name).toFixed(0)}`).join(", ");
  };
  const kinds = [
    ["Reelwise", app],
    ["minimal window", minimal],
    ...(confining ? [["minimal window, confined", confined]] : []),
  ];
  for (const [label, runs] of kinds)
    console.log(`idle PSS by process, ${label} (median kB): ${byName(runs, "memory")}`);
  for (const [label, runs] of kinds) {
    const total = median(runs.map((run) => run.cpu.total));
    console.log(
      `processor time until painted, ${label} (median ms): all ${total.toFixed(0)}; ${byName(runs, "cpu")}`,
    );
  }
  console.log(`${rounds} rounds each, alternated`);
  if (!confining) console.log("bubblewrap cannot confine a process here: no confined yardstick");
} finally {
  await rm(home, { recursive: true, force: true });
}
