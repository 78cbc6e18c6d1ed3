// Starts the real Reelwise window under WebKitWebDriver and drives it with selenium-webdriver.
// See README.md beside this file.
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { mkdir, mkdtemp, rm, writeFile } from "node:fs/promises";
import { createRequire } from "node:module";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { beforeEach } from "node:test";
import { setTimeout as sleep } from "node:timers/promises";
import { fileURLToPath } from "node:url";

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const require = createRequire(path.join(root, "web/package.json"));
const { Capabilities, Key, WebDriver } = require("selenium-webdriver");
const http = require("selenium-webdriver/http");

// The test build to drive: tests/e2e/run.sh passes it in REELWISE_BINARY.
export const binary = path.resolve(
  process.env.REELWISE_BINARY ?? path.join(root, "build/test/src/shell/reelwise"),
);

/** One of the helper programs built beside the test build (fake_portal, press_key, drag_source). */
export function helperProgram(name) {
  return path.join(path.dirname(binary), "../../tests/e2e", name);
}

/**
 * Every time limit of the suites is multiplied by E2E_TIME_SCALE (default 1), so a slow or busy
 * machine, or CI, can allow more time without touching a test: E2E_TIME_SCALE=3.
 */
export const timeScale =
  Number(process.env.E2E_TIME_SCALE) > 0 ? Number(process.env.E2E_TIME_SCALE) : 1;

/** A time limit in ms for this machine: `ms` times E2E_TIME_SCALE. */
export function scaled(ms) {
  return Math.round(ms * timeScale);
}

// The least time a wait allows before it fails, on a machine whose cores are all busy: a wait
// only takes this long when the awaited thing does not happen.
const LEAST_WAIT = 30_000;

/**
 * Checks `condition` (may return a promise) every 100 ms until it holds; fails the test once
 * `timeoutMs` (at least 30 s, times E2E_TIME_SCALE) have passed on the clock.
 */
export async function until(condition, what, timeoutMs = LEAST_WAIT) {
  const deadline = Date.now() + scaled(Math.max(timeoutMs, LEAST_WAIT));
  for (;;) {
    const last = Date.now() >= deadline;
    if (await condition()) return;
    if (last) assert.fail(`timed out waiting until ${typeof what === "function" ? what() : what}`);
    await sleep(100);
  }
}

/**
 * Waits `ms` (times E2E_TIME_SCALE) for something that must NOT happen, such as a second handler
 * call or a change while paused: there is no event to wait for when nothing happens. Every other
 * wait is for a condition, with until().
 */
export function settle(ms) {
  return sleep(scaled(ms));
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

async function waitForDriver(url, driverProcess) {
  const deadline = Date.now() + scaled(LEAST_WAIT);
  while (Date.now() < deadline) {
    if (driverProcess.exitCode !== null) throw new Error("WebKitWebDriver ended at start");
    try {
      const response = await fetch(`${url}/status`);
      if (response.ok) return;
    } catch {
      // not listening yet
    }
    await sleep(50);
  }
  throw new Error("WebKitWebDriver did not start");
}

// Starts a program and resolves once it has written `line` on its standard output.
function startAndWaitFor(command, args, line, options = {}) {
  return new Promise((resolve, reject) => {
    const child = spawn(command, args, { ...options, stdio: ["pipe", "pipe", "ignore"] });
    let output = "";
    const onData = (chunk) => {
      output += chunk;
      const lines = output.split("\n");
      const found = lines.slice(0, -1).find((text) => line.test(text));
      if (found === undefined) return;
      child.stdout.off("data", onData);
      resolve({ child, match: found });
    };
    child.stdout.on("data", onData);
    child.once("exit", () => reject(new Error(`${command} ended at start`)));
  });
}

// A session bus of the app's own with the stand-in portal on it, answering `colorScheme`.
async function startPortal(colorScheme) {
  const bus = await startAndWaitFor(
    "dbus-daemon",
    ["--session", "--nofork", "--print-address=1"],
    /^unix:/,
  );
  const address = bus.match.trim();
  const fakePortal = helperProgram("fake_portal");
  try {
    const portal = await startAndWaitFor(fakePortal, [String(colorScheme)], /^ready$/, {
      env: { ...process.env, DBUS_SESSION_BUS_ADDRESS: address },
    });
    return { address, bus: bus.child, portal: portal.child };
  } catch (error) {
    bus.child.kill();
    throw error;
  }
}

// Ends the driver and the app it started, if that is still running.
function stopDriver(driverProcess) {
  let children = [];
  try {
    children = execFileSync("pgrep", ["-P", String(driverProcess.pid)], { encoding: "utf8" })
      .trim()
      .split("\n");
  } catch {
    // no children left
  }
  for (const pid of children) {
    try {
      process.kill(Number(pid));
    } catch {
      // it ended in the meantime
    }
  }
  driverProcess.kill();
}

// The app's web process may still be writing its caches there for a moment after the app was
// told to end; removal is retried while the folder keeps filling.
function removeHome(home) {
  return rm(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
}

function withTimeout(promise, ms, what) {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what} within ${ms} ms`)), ms);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

async function newSession(url, args, program = binary) {
  const executor = new http.Executor(new http.HttpClient(url));
  const capabilities = new Capabilities({ "webkitgtk:browserOptions": { binary: program, args } });
  const driver = await WebDriver.createSession(executor, capabilities);
  await driver.manage().setTimeouts({ script: scaled(120_000) });
  await driver.wait(
    () => driver.executeScript("return document.readyState === 'complete' && !!window.__bridge"),
    scaled(60_000),
    "the page did not load",
  );
  return driver;
}

/**
 * Starts the app in a throwaway home: XDG_DATA_HOME and XDG_CACHE_HOME point into a new temp
 * folder, and REELWISE_TEST_PICKS names an empty file there (open dialogs answer "cancelled",
 * message boxes answer OK). `env` adds or overrides variables for the app; null unsets one. With `colorScheme`
 * (0 no preference, 1 dark, 2 light) the app gets a session bus of its own on which a stand-in
 * desktop portal answers that appearance. `args` are the app's arguments (["--automation"]);
 * launch fails when no session has started within `startTimeout` ms. `program` is the app to start
 * (the test build by default; an installed copy for the update tests).
 *
 * The returned app has:
 *   driver             the selenium WebDriver session
 *   home               the temp folder; dataDir is the app's data folder inside it
 *   invoke(name, args) calls window.__bridge.invoke; resolves {ok: true, value, json} or
 *                      {ok: false, error}. `json` is the value as the page serialises it, so key
 *                      order can be checked (WebDriver reorders object keys).
 *   record(event)      starts recording an event's payloads in the page
 *   recorded(event)    the payloads recorded so far
 *   setPicks(paths)    the answer of the next open dialogs
 *   setColorScheme(n)  the stand-in portal announces a new appearance (with `colorScheme` only)
 *   restart()          ends the app and starts it again on the same data
 *   ready()            waits until the window can take a key press or a click
 *   reset()            brings the window back to its starting state (done before every test)
 *   close()            ends the app and removes the temp folder
 */
export async function launch({
  env = {},
  colorScheme,
  args = ["--automation"],
  startTimeout = 90_000,
  program = binary,
} = {}) {
  const desktop = colorScheme === undefined ? null : await startPortal(colorScheme);
  const home = await mkdtemp(path.join(os.tmpdir(), "reelwise-e2e-"));
  const picks = path.join(home, "picks");
  await writeFile(picks, "");
  await mkdir(path.join(home, "data"), { recursive: true });
  await mkdir(path.join(home, "cache"), { recursive: true });

  const port = await freePort();
  const url = `http://127.0.0.1:${port}`;
  const driverEnv = Object.fromEntries(
    Object.entries({
      ...process.env,
      NO_AT_BRIDGE: "1",
      XDG_DATA_HOME: path.join(home, "data"),
      XDG_CACHE_HOME: path.join(home, "cache"),
      REELWISE_TEST_PICKS: picks,
      ...(desktop ? { DBUS_SESSION_BUS_ADDRESS: desktop.address } : {}),
      ...env,
    }).filter(([, value]) => value !== null),
  );
  const driverProcess = spawn("WebKitWebDriver", [`--port=${port}`], {
    env: driverEnv,
    stdio: ["ignore", "ignore", "inherit"],
  });
  // Ends everything launch started and removes the temp folder.
  const stopAll = async () => {
    stopDriver(driverProcess);
    desktop?.portal.kill();
    desktop?.bus.kill();
    await removeHome(home);
  };
  let driver;
  let language;
  try {
    await waitForDriver(url, driverProcess);
    driver = await withTimeout(
      newSession(url, args, program),
      scaled(startTimeout),
      "no WebDriver session",
    );
    language = await driver.executeScript(
      "return window.__app?.state.get().prefs.language ?? null",
    );
  } catch (error) {
    await stopAll();
    throw error;
  }

  const app = {
    get driver() {
      return driver;
    },
    home,
    dataDir: path.join(home, "data", "app.reelwise.Reelwise"),
    invoke: (name, args = {}) => invoke(driver, name, args),
    record: (event) => record(driver, event),
    recorded: (event) => driver.executeScript("return window.__e2e[arguments[0]]", event),
    setPicks: (paths) => writeFile(picks, paths.map((p) => `${p}\n`).join("")),
    async restart() {
      // A session whose app has already ended (or restarted itself) cannot be quit.
      await driver.quit().catch(() => {});
      driver = await newSession(url, args, program);
    },
    async setColorScheme(value) {
      desktop.portal.stdin.write(`${value}\n`);
      await new Promise((resolve) => desktop.portal.stdout.once("data", resolve));
    },
    ready: () => untilReady(driver),
    async reset() {
      // A box of the page's own (confirm, alert) left open holds every script: it is dismissed.
      const tidy = () => driver.executeAsyncScript(RESET_SCRIPT, language, scaled(LEAST_WAIT));
      const left = await tidy().catch(async (error) => {
        if (error.name !== "UnexpectedAlertOpenError") throw error;
        await driver.switchTo().alert().dismiss();
        return tidy();
      });
      assert.equal(left, null, `the window did not come back to its starting state: ${left}`);
      await untilReady(driver);
    },
    async close() {
      running.delete(app);
      await driver.quit().catch(() => {});
      await stopAll();
    },
  };
  running.set(app, () => {
    stopDriver(driverProcess);
    desktop?.portal.kill();
    desktop?.bus.kill();
  });
  return app;
}

// The apps launched and not closed yet, each with what ends its processes at once: each test
// starts with them reset (see below).
const running = new Map();

// A test file ended from outside (its time ran out, or Ctrl+C) takes its apps with it, so that no
// window of it stays over the next file's window.
function stopLeftovers() {
  for (const stop of running.values()) stop();
  running.clear();
}
process.on("exit", stopLeftovers);
for (const signal of ["SIGTERM", "SIGINT"]) {
  process.once(signal, () => {
    stopLeftovers();
    process.exit(1);
  });
}

// Brings the window back to where a test starts, whatever the test before left: no run, no
// dialog, an empty list and selection, no notice, no drag, the language it was launched with, and
// the focus on the page itself. Answers null once done, else what could not be undone.
const RESET_SCRIPT = `
  const [language, limit, done] = arguments;
  const win = window.__app;
  if (!win) return done(null);
  win.closeFeedback();
  win.closePreferences();
  const queue = win.queue.store;
  if (queue.get().converting) win.stopRun();
  const giveUp = Date.now() + limit;
  const tidy = () => {
    if (queue.get().converting) {
      if (Date.now() > giveUp) return done("the run did not stop");
      return setTimeout(tidy, 50);
    }
    win.queue.removeItems(queue.get().items.map((item) => item.id));
    win.dismissNotice();
    win.state.update((state) => ({ ...state, selection: new Set(), cursor: null, dragging: false }));
    const relabelled =
      language !== null && win.state.get().prefs.language !== language
        ? win.changePrefs({ language })
        : Promise.resolve();
    // A closed dialog hands the focus back to what opened it once it is drawn away; the focus
    // leaves that too.
    relabelled.then(() => requestAnimationFrame(() => setTimeout(() => {
      if (document.activeElement instanceof HTMLElement) document.activeElement.blur();
      done(null);
    })));
  };
  tidy();`;

// Whether the window can take a key press or a click now: the page is loaded, its window has the
// focus, a frame has been painted since the last change, the effects that ran after it are done
// (a dialog puts its Escape handler and its focus in place there), and the focus is inside an
// open dialog.
const READY_SCRIPT = `
  const [limit, done] = arguments;
  // A page that paints no frame for a while answers so rather than hold the call.
  const timer = setTimeout(() => done({ painted: false, visibility: document.visibilityState }), limit);
  requestAnimationFrame(() => setTimeout(() => requestAnimationFrame(() => {
    clearTimeout(timer);
    const dialog = document.querySelector('[aria-modal="true"]');
    done({
      painted: true,
      loaded: document.readyState === "complete",
      focused: document.hasFocus(),
      inDialog: !dialog || dialog.contains(document.activeElement),
    });
  })));`;

// Without a window manager the window under the pointer has the keyboard, and a suite before
// (a drag, say) may have left the pointer elsewhere: it goes to the middle of the app's window.
async function takeKeyboard(driver) {
  const { x, y, width, height } = await driver.manage().window().getRect();
  execFileSync(helperProgram("press_key"), [
    String(x + Math.floor(width / 2)),
    String(y + Math.floor(height / 2)),
  ]);
}

// A new window on a machine whose cores are all busy may take many seconds to paint its first
// frames, so the wait for it is longer than most.
async function untilReady(driver) {
  let window;
  await until(
    async () => {
      window = await driver.executeAsyncScript(READY_SCRIPT, scaled(10_000));
      // A window that paints nothing is hidden under another: WebDriver's switch to it raises it.
      if (!window.painted) await driver.switchTo().window(await driver.getWindowHandle());
      if (window.loaded && !window.focused) await takeKeyboard(driver);
      return window.painted && window.loaded && window.focused && window.inDialog;
    },
    () => `the window can take input; it is ${JSON.stringify(window)}`,
    90_000,
  );
}

// Under the test runner every test starts with every running app reset; a failed test leaves no
// dialog, run or selection behind for the next one. Scripts such as screenshots.mjs start from a
// fresh window and reset nothing.
if (process.env.NODE_TEST_CONTEXT !== undefined || /\.test\.mjs$/.test(process.argv[1] ?? "")) {
  beforeEach(async () => {
    for (const app of running.keys()) await app.reset();
  });
}

export { Key };

/** Presses keys in the window with Ctrl held, e.g. pressWithCtrl(app, "o"), once it can take them. */
export async function pressWithCtrl(app, key) {
  await app.ready();
  return app.driver.actions().keyDown(Key.CONTROL).sendKeys(key).keyUp(Key.CONTROL).perform();
}

/** Presses keys in the window, e.g. pressKeys(app, Key.ESCAPE), once it can take them. */
export async function pressKeys(app, ...keys) {
  await app.ready();
  return app.driver
    .actions()
    .sendKeys(...keys)
    .perform();
}

/**
 * Clicks an element (a selenium element or a CSS selector) as a person would, once it shows, is
 * enabled and the window can take the click.
 */
export async function click(app, target) {
  const element = typeof target === "string" ? await findShown(app, target) : target;
  await until(
    async () => (await element.isDisplayed()) && (await element.isEnabled()),
    `${typeof target === "string" ? target : "the element"} shows and is enabled`,
  );
  await app.ready();
  return element.click();
}

async function findShown(app, css) {
  let found;
  await until(async () => {
    [found] = await app.driver.findElements({ css });
    return found !== undefined;
  }, `${css} is in the page`);
  return found;
}

const axeSource = require("fs").readFileSync(require.resolve("axe-core/axe.min.js"), "utf8");

/** Runs axe-core on the page; resolves with the violations of impact serious or critical. */
export async function seriousViolations(app) {
  // WebDriver runs the library's source as a script of its own, which the page's policy allows.
  if (!(await app.driver.executeScript("return !!window.axe")))
    await app.driver.executeScript(`${axeSource};\nreturn !!window.axe;`);
  const violations = await app.driver.executeAsyncScript(
    `const done = arguments[0];
     window.axe.run(document).then(
       (result) => done(result.violations.map(({ id, impact, nodes }) =>
         ({ id, impact, targets: nodes.map((node) => node.target.join(" ")) }))),
       (error) => done([{ id: "axe failed", impact: "critical", targets: [String(error)] }]));`,
  );
  return violations.filter(({ impact }) => impact === "serious" || impact === "critical");
}

/**
 * Drops the files on the window as the desktop would, which grants them to the engine, and
 * resolves once every one of them is listed and probed.
 */
/** Waits until an element matching `selector` is in the page. */
export function shown(app, selector) {
  return until(
    () => app.driver.executeScript("return !!document.querySelector(arguments[0])", selector),
    `${selector} shows`,
    20_000,
  );
}

export async function dropFiles(app, paths) {
  await app.invoke("test.drop", { paths });
  await until(
    () =>
      app.driver.executeScript(
        `const items = window.__app.queue.store.get().items;
         return arguments[0].every((path) => items.some((item) => item.path === path && item.probe !== null));`,
        paths,
      ),
    "the dropped files are listed and probed",
  );
}

/** Calls a host command or shell service from the page. */
export function invoke(driver, name, args = {}) {
  return driver.executeAsyncScript(
    `const [name, args, done] = arguments;
     window.__bridge.invoke(name, args).then(
       (value) => done({ ok: true, value, json: JSON.stringify(value) }),
       (error) => done({ ok: false, error: error instanceof Error ? error.message : String(error) }));`,
    name,
    args,
  );
}

/** Starts recording an event's payloads in the page (window.__e2e[event]). */
export function record(driver, event) {
  return driver.executeScript(
    `const event = arguments[0];
     window.__e2e ??= {};
     window.__e2e[event] = [];
     window.__bridge.listen(event, (payload) => window.__e2e[event].push(payload));`,
    event,
  );
}
