// Starts the real Reelwise window under WebKitWebDriver and drives it with selenium-webdriver.
// See README.md beside this file.
import { spawn } from "node:child_process";
import { mkdir, mkdtemp, rm, writeFile } from "node:fs/promises";
import { createRequire } from "node:module";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { setTimeout as sleep } from "node:timers/promises";
import { fileURLToPath } from "node:url";

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const require = createRequire(path.join(root, "web/package.json"));
const { Capabilities, WebDriver } = require("selenium-webdriver");
const http = require("selenium-webdriver/http");

// The test build to drive: tests/e2e/run.sh passes it in REELWISE_BINARY.
export const binary = path.resolve(
  process.env.REELWISE_BINARY ?? path.join(root, "build/test/src/shell/reelwise"),
);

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
  for (let i = 0; i < 200; i++) {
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

async function newSession(url) {
  const executor = new http.Executor(new http.HttpClient(url));
  const capabilities = new Capabilities({
    "webkitgtk:browserOptions": { binary, args: ["--automation"] },
  });
  const driver = await WebDriver.createSession(executor, capabilities);
  await driver.manage().setTimeouts({ script: 120_000 });
  await driver.wait(
    () => driver.executeScript("return document.readyState === 'complete' && !!window.__bridge"),
    20_000,
    "the page did not load",
  );
  return driver;
}

/**
 * Starts the app in a throwaway home: XDG_DATA_HOME and XDG_CACHE_HOME point into a new temp
 * folder, and REELWISE_TEST_PICKS names an empty file there (open dialogs answer "cancelled",
 * message boxes answer OK). `env` adds or overrides variables for the app.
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
 *   restart()          ends the app and starts it again on the same data
 *   close()            ends the app and removes the temp folder
 */
export async function launch({ env = {} } = {}) {
  const home = await mkdtemp(path.join(os.tmpdir(), "reelwise-e2e-"));
  const picks = path.join(home, "picks");
  await writeFile(picks, "");
  await mkdir(path.join(home, "data"), { recursive: true });
  await mkdir(path.join(home, "cache"), { recursive: true });

  const port = await freePort();
  const url = `http://127.0.0.1:${port}`;
  const driverProcess = spawn("WebKitWebDriver", [`--port=${port}`], {
    env: {
      ...process.env,
      NO_AT_BRIDGE: "1",
      XDG_DATA_HOME: path.join(home, "data"),
      XDG_CACHE_HOME: path.join(home, "cache"),
      REELWISE_TEST_PICKS: picks,
      ...env,
    },
    stdio: ["ignore", "ignore", "inherit"],
  });
  let driver;
  try {
    await waitForDriver(url, driverProcess);
    driver = await newSession(url);
  } catch (error) {
    driverProcess.kill();
    await rm(home, { recursive: true, force: true });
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
      await driver.quit();
      driver = await newSession(url);
    },
    async close() {
      await driver.quit().catch(() => {});
      driverProcess.kill();
      await rm(home, { recursive: true, force: true });
    },
  };
  return app;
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
